#pragma once

#include <functional>
#include <string>

namespace ZAV {

// A stopwatch that reports how long something took, to the console and the log, when the time
// reached its threshold: when asked, and on destruction unless stopped.
class CExecutionTimer {
public:
    using LineWriter = std::function<void(const std::string&)>;
    using PatternSource = std::function<std::string()>;

    static constexpr const char* kDefaultPattern = "Execution takes: %1% sec.";

    explicit CExecutionTimer(float threshold);
    // The pattern must hold the placeholder "%1%" and no other one; anything else throws
    // std::invalid_argument here, so that no report can fail later.
    CExecutionTimer(float threshold, std::string pattern);
    // Reports unless stopped; never throws.
    ~CExecutionTimer();
    CExecutionTimer(const CExecutionTimer&) = delete;
    CExecutionTimer& operator=(const CExecutionTimer&) = delete;

    double GetElapsedTime() const;
    void CheckNow() const;
    void StopTimer() { stopped_ = true; }
    void CheckAndStop();

    // Supplies the pattern at report time instead of the one given at construction.
    void SetPatternSource(PatternSource source) { patternSource_ = std::move(source); }

    // The platform clock in seconds.
    static double GetCurrentSeconds();

    // The pattern with "%1%" replaced by the seconds as a stream writes a double by default.
    // Throws std::invalid_argument for a pattern that does not take exactly one value.
    static std::string FormatReport(const std::string& pattern, double seconds);

    // Where reports go besides the log: the developer console, once it exists. Without a
    // writer reports go to the log only.
    static void SetConsoleLineWriter(LineWriter writer);

private:
    std::string pattern_;
    PatternSource patternSource_;
    double startTime_;
    float threshold_;
    bool stopped_ = false;
};

} // namespace ZAV
