/*
 * Keeps the single SCreditsServices in a function-local static made on first use.
 * SetCreditsServices replaces all of its fields at once, and GetCreditsServices reads it.
 */
#include "Engine/Credits/CreditsServices.h"

#include "Helpers/NeverDestroyed.h"

namespace ZAV {

namespace {

SCreditsServices& Services()
{
    static CNeverDestroyed<SCreditsServices> services;
    return *services;
}

} // namespace

void SetCreditsServices(SCreditsServices services)
{
    Services() = services;
}

const SCreditsServices& GetCreditsServices()
{
    return Services();
}

} // namespace ZAV
