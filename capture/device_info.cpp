/*
 * Ties one enumerator engine object to the lifetime of a CDeviceInfo.
 */
#include "capture/device_info.h"

CDeviceInfo::CDeviceInfo() : m_engine(shutterbox::kEnumeratorObject) {}

CDeviceInfo::~CDeviceInfo() = default;
