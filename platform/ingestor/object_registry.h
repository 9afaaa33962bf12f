// The media objects this library has made and not yet released, so that a stale or foreign
// pointer is recognised before it is used.
#pragma once

class CStreamSource;

namespace ingestor {

void RegisterObject(CStreamSource* object);
// False when the object was not registered (it is then left alone).
bool UnregisterObject(CStreamSource* object);
bool IsRegisteredObject(CStreamSource* object);

}  // namespace ingestor
