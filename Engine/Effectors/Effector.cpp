#include "Engine/Effectors/Effector.h"

namespace ZAV {

CEffector::CEffector(CObject* parent) : parent_(parent) {}

CEffector::~CEffector() = default;

void CEffector::Update(float) {}

void CEffector::EraseKeys(EProperty) {}

} // namespace ZAV
