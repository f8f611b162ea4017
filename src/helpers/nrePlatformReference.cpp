/*
 * Each constructor, copying included, takes its own platform reference through NRE_Create; the
 * destructor gives it back unless creation yielded null.
 */
#include "helpers/nrePlatformReference.h"

#include "core/NRE.h"
#include "core/NRE_Instance.h"

namespace ZAV {

nrePlatformReference::nrePlatformReference() : nre_(NRE_Create())
{
}

nrePlatformReference::nrePlatformReference(const nrePlatformReference&) : nre_(NRE_Create())
{
}

nrePlatformReference::~nrePlatformReference()
{
    if (nre_ != nullptr)
        nre_->System_Release();
}

} // namespace ZAV
