#pragma once

class NRE;

namespace ZAV {

// One reference on the process-wide platform instance, taken at construction (NRE_Create) and
// given back at destruction (System_Release). Copies take a reference of their own, so a class
// that holds one is copied correctly by its defaulted copy operations. Null when no platform
// instance could be made: holders then skip everything that needs it.
class nrePlatformReference {
public:
    nrePlatformReference();
    nrePlatformReference(const nrePlatformReference&);
    // Both sides already hold one reference each on the one instance.
    nrePlatformReference& operator=(const nrePlatformReference&) { return *this; }
    ~nrePlatformReference();

    NRE* Get() const { return nre_; }
    NRE* operator->() const { return nre_; }
    explicit operator bool() const { return nre_ != nullptr; }

private:
    NRE* nre_;
};

} // namespace ZAV
