// A pen-tablet SDK for the tests: the seven entry points the adapter
// resolves, and hooks that let a test play the driver.

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Callback = int (*)(int);

std::atomic<Callback> g_keyPress { nullptr };
std::atomic<Callback> g_deviceStatus { nullptr };
std::atomic<int> g_status { 0 };
std::mutex g_mutex;
// GetDeviceInfo copies all 152 bytes whatever the text's length, so the caller's buffer must hold
// that many.
char g_deviceInfo[152] = "Fake pen tablet";
std::string g_calls;
// Backs the pointer FakeHuionSdk_calls returns, which stays valid until the next call of that
// function, even while g_calls grows.
std::string g_callsCopy;

void note(const char *call)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_calls.empty())
        g_calls += ',';
    g_calls += call;
}

int fire(const std::atomic<Callback> &callback, int value)
{
    // No lock is held while the callback runs, so it may call SDK entry points itself. The join
    // means it has returned before fire does.
    const Callback target = callback.load();
    if (!target)
        return -1;
    int result = 0;
    std::thread driver([&] { result = target(value); });
    driver.join();
    return result;
}

} // namespace

extern "C" {

const char *GetErrorMessage()
{
    note("GetErrorMessage");
    return "no error";
}

int GetDeviceInfo(void *info)
{
    // note has released the mutex before it is taken again below; it isn't recursive, so nesting
    // the two would deadlock.
    note("GetDeviceInfo");
    std::lock_guard<std::mutex> lock(g_mutex);
    std::memcpy(info, g_deviceInfo, sizeof g_deviceInfo);
    return 0;
}

int GetDeviceStatus()
{
    note("GetDeviceStatus");
    return g_status;
}

int RegisterDeviceStatusCallBack(Callback callback)
{
    note("RegisterDeviceStatusCallBack");
    g_deviceStatus = callback;
    return 0;
}

int UnregisterDeviceStatusCallBack()
{
    note("UnregisterDeviceStatusCallBack");
    g_deviceStatus = nullptr;
    return 0;
}

int RegisterKeyPressCallback(Callback callback)
{
    note("RegisterKeyPressCallback");
    g_keyPress = callback;
    return 0;
}

int UnregisterKeyPressCallback()
{
    note("UnregisterKeyPressCallback");
    g_keyPress = nullptr;
    return 0;
}

void FakeHuionSdk_setDeviceInfo(const char *text)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Zeroing first and copying at most 151 characters keeps the text terminated; a longer one is
    // cut.
    std::memset(g_deviceInfo, 0, sizeof g_deviceInfo);
    std::strncpy(g_deviceInfo, text, sizeof g_deviceInfo - 1);
}

const char *FakeHuionSdk_calls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_callsCopy = g_calls;
    return g_callsCopy.c_str();
}

int FakeHuionSdk_fireKeyPress(int key)
{
    return fire(g_keyPress, key);
}

int FakeHuionSdk_fireDeviceStatus(int status)
{
    // Stored before the callback runs, so GetDeviceStatus called from inside it gives the new
    // status.
    g_status = status;
    return fire(g_deviceStatus, status);
}

} // extern "C"
