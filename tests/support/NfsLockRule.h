#pragma once

namespace ZAV::Test {

// While it lives, the engine's locks (FS::SetLockCall) are kept as NFS keeps them: an exclusive
// lock on a descriptor not open for writing fails with EBADF, whatever it is open on. The rule
// holds in the children the test forks meanwhile too.
class CNfsLockRule {
public:
    CNfsLockRule();
    ~CNfsLockRule();
    CNfsLockRule(const CNfsLockRule&) = delete;
    CNfsLockRule& operator=(const CNfsLockRule&) = delete;

private:
    int (*previous_)(int, int);
};

} // namespace ZAV::Test
