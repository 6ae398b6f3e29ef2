#include "tablet/huionsdkinterface.h"

#include <QLoggingCategory>
#include <QWidget>

#include <cstring>

Q_LOGGING_CATEGORY(lcTablet, "orv.tablet")

HuionSdkInterface *HuionSdkInterface::m_pInstance = nullptr;
std::atomic<HWND> HuionSdkInterface::m_receiver { nullptr };

namespace {

template<typename Pfn>
Pfn resolve(HMODULE module, const char *name)
{
    return reinterpret_cast<Pfn>(GetProcAddress(module, name));
}

} // namespace

HuionSdkInterface *HuionSdkInterface::instance()
{
    if (!m_pInstance)
        m_pInstance = new HuionSdkInterface;
    return m_pInstance;
}

HuionSdkInterface::HuionSdkInterface()
{
    // Found by name through the application's and the system's folders, but
    // never the working directory: a library planted in whatever folder the
    // client was started from must not run inside it.
    m_hModule = LoadLibraryExA("HuionSdk.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!m_hModule) {
        qCInfo(lcTablet, "HuionSdk.dll not found; the pen tablet stays off");
        return;
    }
    m_pfnGetErrorMessage = resolve<PfnGetErrorMessage>(m_hModule, "GetErrorMessage");
    m_pfnGetDeviceInfo = resolve<PfnGetDeviceInfo>(m_hModule, "GetDeviceInfo");
    m_pfnGetDeviceStatus = resolve<PfnGetDeviceStatus>(m_hModule, "GetDeviceStatus");
    m_pfnRegisterDeviceStatusCallBack
            = resolve<PfnRegisterCallback>(m_hModule, "RegisterDeviceStatusCallBack");
    m_pfnUnregisterDeviceStatusCallBack
            = resolve<PfnUnregisterCallback>(m_hModule, "UnregisterDeviceStatusCallBack");
    m_pfnRegisterKeyPressCallback
            = resolve<PfnRegisterCallback>(m_hModule, "RegisterKeyPressCallback");
    m_pfnUnregisterKeyPressCallback
            = resolve<PfnUnregisterCallback>(m_hModule, "UnregisterKeyPressCallback");

    if (m_pfnGetDeviceInfo) {
        m_pfnGetDeviceInfo(&m_devInfo);
        // The SDK promises a terminated text; read no further than the record.
        const size_t length = strnlen(m_devInfo.data, sizeof m_devInfo.data);
        qCInfo(lcTablet, "m_devInfo %s", QByteArray(m_devInfo.data, int(length)).constData());
    }
    if (m_pfnRegisterKeyPressCallback)
        m_pfnRegisterKeyPressCallback(&HuionSdkInterface::onKeyPressed);
    if (m_pfnRegisterDeviceStatusCallBack)
        m_pfnRegisterDeviceStatusCallBack(&HuionSdkInterface::onDeviceStatusChanged);
}

HuionSdkInterface::~HuionSdkInterface()
{
    if (m_hModule)
        FreeLibrary(m_hModule);
}

void HuionSdkInterface::registerSdk(QWidget *widget)
{
    m_receiver = widget ? reinterpret_cast<HWND>(widget->winId()) : nullptr;
}

void HuionSdkInterface::setRunInDriverMonitorMode(bool run)
{
    // The SDK has no driver-monitor entry among those it exports, so this
    // stays unresolved and the call does nothing.
    if (m_pfnSetRunInDriverMonitorMode)
        m_pfnSetRunInDriverMonitorMode(run);
}

int HuionSdkInterface::onDeviceStatusChanged(int status)
{
    return post(DeviceStatusChanged, status);
}

int HuionSdkInterface::onKeyPressed(int key)
{
    return post(KeyPressed, key);
}

int HuionSdkInterface::post(WPARAM kind, int value)
{
    return PostMessageW(m_receiver.load(), TabletMessage, kind, LPARAM(value));
}
