// What one wait adds to the office (listeners and handlers), taken back when the wait ends, on
// every path: the last added is removed first, and a removal that fails is passed over (the
// office may be going away) so that the others are still made.
#pragma once

#include <functional>
#include <vector>

class CAddedListeners {
public:
    CAddedListeners() = default;
    ~CAddedListeners() { RemoveAll(); }
    CAddedListeners(const CAddedListeners&) = delete;
    CAddedListeners& operator=(const CAddedListeners&) = delete;

    // Runs add; once it has returned, remove is owed.
    void Add(const std::function<void()>& add, std::function<void()> remove)
    {
        m_removals.push_back(std::move(remove));
        try {
            add();
        } catch (...) {
            m_removals.pop_back();
            throw;
        }
    }

    void RemoveAll() noexcept
    {
        while (!m_removals.empty()) {
            std::function<void()> remove = std::move(m_removals.back());
            m_removals.pop_back();
            try {
                remove();
            } catch (...) {
            }
        }
    }

    // For a connection that is gone or being closed: what was added goes with it, and a removal
    // would only wait for an office that no longer answers.
    void Forget() noexcept { m_removals.clear(); }

private:
    std::vector<std::function<void()>> m_removals;
};
