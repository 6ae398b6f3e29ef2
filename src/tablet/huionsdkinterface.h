#pragma once

#include "orvcommon_export.h"

#include "windows.h"

#include <QObject>

#include <atomic>

class QWidget;

// Connects the pen tablet to the client: loads the vendor's SDK at run time,
// registers for its device-status and key-press callbacks and turns each
// into a window message (WM_USER + 50) posted to the window given to
// registerSdk, so the client handles tablet events on its GUI thread.
// Without the SDK it stays inert.
class ORVCOMMON_EXPORT HuionSdkInterface : public QObject
{
    Q_OBJECT
public:
    static constexpr UINT TabletMessage = WM_USER + 50;
    static constexpr WPARAM DeviceStatusChanged = WM_USER + 51;
    static constexpr WPARAM KeyPressed = WM_USER + 53;

    static HuionSdkInterface *instance();

    // Later calls move all later messages to the new widget's window.
    void registerSdk(QWidget *widget);
    void setRunInDriverMonitorMode(bool run);

private:
    // The vendor's device information record.
    struct DeviceInfo
    {
        char data[152];
    };

    using SdkCallback = int (*)(int value);
    using PfnSetRunInDriverMonitorMode = void (*)(bool run);
    using PfnGetErrorMessage = const char *(*)();
    using PfnGetDeviceInfo = int (*)(DeviceInfo *info);
    using PfnGetDeviceStatus = int (*)();
    using PfnRegisterCallback = int (*)(SdkCallback callback);
    using PfnUnregisterCallback = int (*)();

    HuionSdkInterface();
    ~HuionSdkInterface() override;

    // Called on the SDK's own threads.
    static int onDeviceStatusChanged(int status);
    static int onKeyPressed(int key);
    static int post(WPARAM kind, int value);

    static HuionSdkInterface *m_pInstance;
    // Written on the GUI thread, read on the SDK's threads.
    static std::atomic<HWND> m_receiver;

    PfnSetRunInDriverMonitorMode m_pfnSetRunInDriverMonitorMode = nullptr;
    PfnGetErrorMessage m_pfnGetErrorMessage = nullptr;
    PfnGetDeviceInfo m_pfnGetDeviceInfo = nullptr;
    PfnGetDeviceStatus m_pfnGetDeviceStatus = nullptr;
    PfnRegisterCallback m_pfnRegisterDeviceStatusCallBack = nullptr;
    PfnUnregisterCallback m_pfnUnregisterDeviceStatusCallBack = nullptr;
    PfnRegisterCallback m_pfnRegisterKeyPressCallback = nullptr;
    PfnUnregisterCallback m_pfnUnregisterKeyPressCallback = nullptr;
    HMODULE m_hModule = nullptr;
    DeviceInfo m_devInfo {};
};
