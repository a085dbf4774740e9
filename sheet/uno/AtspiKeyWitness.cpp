#include "AtspiKeyWitness.h"

#include <atspi/atspi.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constexpr gint KeysymEscape = 0xff1b;
constexpr gint KeysymReturn = 0xff0d;
constexpr gint KeysymKeypadEnter = 0xff8d;

// The first watch may have the session bus start the accessibility bus: a loaded machine takes long.
constexpr std::chrono::seconds RegistrationWait{10};

// The bus matches a listener's modifier mask exactly: Caps Lock and Num Lock may be on.
constexpr std::array<AtspiKeyMaskType, 4> ModifierMasks = {0, 1u << 1, 1u << 4, (1u << 1) | (1u << 4)};

bool HasSessionBus()
{
    return std::getenv("AT_SPI_BUS_ADDRESS") != nullptr || std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

// The witness's thread, its main loop, and the one listener it registers on the bus.
class CWitnessThread {
public:
    static CWitnessThread& Instance()
    {
        static CWitnessThread thread;
        return thread;
    }

    // Starts a watch, and waits a while for the bus to take the listener, so that no key the
    // user presses from now on is missed; the number names the watch for Stop.
    std::uint64_t Start(CAtspiKeyWitness::Seen seen)
    {
        std::unique_lock lock(m_mutex);
        m_seen = std::move(seen);
        const std::uint64_t watch = ++m_watch;
        const std::uint64_t asked = ++m_registrationsAsked;
        // Registered and deregistered in the order asked, on the witness's thread.
        g_main_context_invoke(m_context, &CWitnessThread::RegisterOnThread, this);
        m_registered.wait_for(lock, RegistrationWait, [&] { return m_registrationsDone >= asked; });
        return watch;
    }

    // Ends the watch unless a newer one has taken its place.
    void Stop(std::uint64_t watch)
    {
        {
            std::lock_guard lock(m_mutex);
            if (watch != m_watch)
                return;
            m_seen = nullptr;
        }
        g_main_context_invoke(m_context, &CWitnessThread::DeregisterOnThread, this);
    }

    ~CWitnessThread()
    {
        g_main_loop_quit(m_loop);
        if (m_thread.joinable())
            m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

private:
    CWitnessThread() : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE))
    {
        m_thread = std::thread([this] { Run(); });
    }

    void Run()
    {
        g_main_context_push_thread_default(m_context);
        if (atspi_init() <= 1) {
            atspi_set_main_context(m_context);
            m_listener = atspi_device_listener_new(&CWitnessThread::OnKey, this, nullptr);
        }
        g_main_loop_run(m_loop);
        if (m_listener != nullptr) {
            Deregister();
            g_object_unref(m_listener);
        }
        g_main_context_pop_thread_default(m_context);
    }

    static gboolean RegisterOnThread(gpointer self)
    {
        auto& witness = *static_cast<CWitnessThread*>(self);
        witness.Register();
        std::lock_guard lock(witness.m_mutex);
        ++witness.m_registrationsDone;
        witness.m_registered.notify_all();
        return G_SOURCE_REMOVE;
    }
    static gboolean DeregisterOnThread(gpointer self)
    {
        static_cast<CWitnessThread*>(self)->Deregister();
        return G_SOURCE_REMOVE;
    }

    static GArray* KeySet()
    {
        GArray* keys = g_array_new(FALSE, TRUE, sizeof(AtspiKeyDefinition));
        for (gint keysym : {KeysymEscape, KeysymReturn, KeysymKeypadEnter}) {
            AtspiKeyDefinition key{};
            key.keysym = keysym;
            g_array_append_val(keys, key);
        }
        return keys;
    }

    void Register()
    {
        if (m_listener == nullptr || m_listening)
            return;
        GArray* keys = KeySet();
        for (AtspiKeyMaskType mask : ModifierMasks) {
            GError* error = nullptr;
            // Synchronous: the bus hands the key over before the program that reported it acts on it.
            if (atspi_register_keystroke_listener(m_listener, keys, mask, 1u << ATSPI_KEY_PRESSED_EVENT,
                                                  ATSPI_KEYLISTENER_SYNCHRONOUS, &error))
                m_listening = true;
            if (error != nullptr)
                g_error_free(error);
        }
        g_array_free(keys, TRUE);
    }

    void Deregister()
    {
        if (!m_listening)
            return;
        m_listening = false;
        GArray* keys = KeySet();
        for (AtspiKeyMaskType mask : ModifierMasks) {
            GError* error = nullptr;
            atspi_deregister_keystroke_listener(m_listener, keys, mask, 1u << ATSPI_KEY_PRESSED_EVENT, &error);
            if (error != nullptr)
                g_error_free(error);
        }
        g_array_free(keys, TRUE);
    }

    static gboolean OnKey(AtspiDeviceEvent* event, void* self)
    {
        // The listener hands each callback a copy of the event, which is the callback's to free.
        const gint keysym = static_cast<gint>(event->id);
        g_boxed_free(ATSPI_TYPE_DEVICE_EVENT, event);
        CAtspiKeyWitness::Key key{};
        switch (keysym) {
        case KeysymEscape:
            key = CAtspiKeyWitness::Key::Escape;
            break;
        case KeysymReturn:
        case KeysymKeypadEnter:
            key = CAtspiKeyWitness::Key::Enter;
            break;
        default:
            return FALSE;
        }
        CAtspiKeyWitness::Seen seen;
        {
            auto& witness = *static_cast<CWitnessThread*>(self);
            std::lock_guard lock(witness.m_mutex);
            seen = witness.m_seen;
        }
        if (seen)
            seen(key);
        return FALSE;  // the key is the program's: it is only looked at
    }

    GMainContext* m_context;
    GMainLoop* m_loop;
    std::thread m_thread;
    AtspiDeviceListener* m_listener = nullptr;
    bool m_listening = false;
    std::mutex m_mutex;
    std::condition_variable m_registered;
    std::uint64_t m_registrationsAsked = 0;
    std::uint64_t m_registrationsDone = 0;
    CAtspiKeyWitness::Seen m_seen;
    std::uint64_t m_watch = 0;
};

}  // namespace

std::shared_ptr<void> CAtspiKeyWitness::Watch(Seen seen)
{
    if (!HasSessionBus())
        return nullptr;
    CWitnessThread& thread = CWitnessThread::Instance();
    const std::uint64_t watch = thread.Start(std::move(seen));
    // The holder's deleter ends the watch; the pointer itself stands for nothing.
    return std::shared_ptr<void>(&thread,
                                 [watch](void* witness) { static_cast<CWitnessThread*>(witness)->Stop(watch); });
}
