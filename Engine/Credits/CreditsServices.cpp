#include "Engine/Credits/CreditsServices.h"

namespace ZAV {

namespace {

SCreditsServices& Services()
{
    static SCreditsServices services;
    return services;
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
