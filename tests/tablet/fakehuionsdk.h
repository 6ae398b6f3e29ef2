#pragma once

// The test hooks of the fake pen-tablet SDK (libHuionSdk.so built from
// fakehuionsdk.cpp). Tests resolve them with GetProcAddress on the same
// module the adapter loaded, so both see one SDK.

// Sets the text the next GetDeviceInfo hands out.
using FakeSdkSetDeviceInfo = void (*)(const char *text);
constexpr const char *FakeSdkSetDeviceInfoName = "FakeHuionSdk_setDeviceInfo";
// The SDK entry points called so far, comma-separated, oldest first.
using FakeSdkCalls = const char *(*)();
constexpr const char *FakeSdkCallsName = "FakeHuionSdk_calls";
// Calls the registered callback from a thread of the SDK's own, as the
// driver does, and returns its result; -1 when none is registered.
using FakeSdkFire = int (*)(int value);
constexpr const char *FakeSdkFireKeyPressName = "FakeHuionSdk_fireKeyPress";
constexpr const char *FakeSdkFireDeviceStatusName = "FakeHuionSdk_fireDeviceStatus";
