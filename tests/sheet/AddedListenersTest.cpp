// The office module's guard for what the cell picker adds to the office while it waits: every
// handler that was added is removed however the wait ends, and only those.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "uno/AddedListeners.h"

namespace {

struct Office {
    std::vector<std::string> log;
    std::string failingCall;

    auto Call(const std::string& name)
    {
        return [this, name] {
            log.push_back(name);
            if (name == failingCall)
                throw std::runtime_error(name + " failed");
        };
    }
};

// A start that fails after the handlers were added: all are removed, the last one first.
TEST(AddedListeners, AFailureAfterTheAddsRemovesEveryOne)
{
    Office office;
    office.failingCall = "start";
    EXPECT_THROW(
        {
            CAddedListeners added;
            added.Add(office.Call("add keys"), office.Call("remove keys"));
            added.Add(office.Call("add clicks"), office.Call("remove clicks"));
            office.Call("start")();
        },
        std::runtime_error);
    EXPECT_EQ(office.log,
              (std::vector<std::string>{"add keys", "add clicks", "start", "remove clicks", "remove keys"}));
}

// An add that fails is owed no removal; a removal that fails does not keep the others back.
TEST(AddedListeners, AFailedAddIsNotRemovedAndAFailedRemovalIsPassedOver)
{
    Office office;
    office.failingCall = "add listener";
    EXPECT_THROW(
        {
            CAddedListeners added;
            added.Add(office.Call("add keys"), office.Call("remove keys"));
            added.Add(office.Call("add listener"), office.Call("remove listener"));
        },
        std::runtime_error);
    EXPECT_EQ(office.log, (std::vector<std::string>{"add keys", "add listener", "remove keys"}));

    office.log.clear();
    office.failingCall = "remove clicks";
    {
        CAddedListeners added;
        added.Add(office.Call("add keys"), office.Call("remove keys"));
        added.Add(office.Call("add clicks"), office.Call("remove clicks"));
        added.RemoveAll();
    }
    EXPECT_EQ(office.log, (std::vector<std::string>{"add keys", "add clicks", "remove clicks", "remove keys"}));
}

// A connection that is gone takes what was added with it: nothing is called over it.
TEST(AddedListeners, ForgottenAddsAreNotRemoved)
{
    Office office;
    {
        CAddedListeners added;
        added.Add(office.Call("add keys"), office.Call("remove keys"));
        added.Forget();
    }
    EXPECT_EQ(office.log, (std::vector<std::string>{"add keys"}));
}

}  // namespace
