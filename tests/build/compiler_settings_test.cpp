#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

// The tests are compiled as the program is. What the configure cache asks for (ASKED_*, read from
// the cache by tests/build/CMakeLists.txt) must be what the compiler got: a project that overrides
// a preset's or a user's choice with a variable of its own fails here.

namespace {

// What __cplusplus is under each standard, from the first value a compiler gave it (a draft's, for
// the newest) up to the next standard's.
long language_standard()
{
#ifdef _MSVC_LANG
    return _MSVC_LANG; // MSVC keeps __cplusplus at 199711L unless told otherwise
#else
    return __cplusplus;
#endif
}

struct standard_values
{
    int standard;
    long first;
};

constexpr standard_values known_standards[] = {
    {17, 201703L}, {20, 202002L}, {23, 202100L}, {26, 202400L}};

TEST(CompilerSettings, TheLanguageStandardIsTheOneTheCacheAsksFor)
{
    const long value = language_standard();
    bool known = false;
    for (std::size_t i = 0; i < std::size(known_standards); ++i) {
        if (known_standards[i].standard != ASKED_CXX_STANDARD) {
            continue;
        }
        known = true;
        EXPECT_GE(value, known_standards[i].first) << "C++" << ASKED_CXX_STANDARD << " asked";
        if (i + 1 < std::size(known_standards)) {
            EXPECT_LT(value, known_standards[i + 1].first)
                << "C++" << ASKED_CXX_STANDARD << " asked";
        }
    }
    EXPECT_TRUE(known) << "C++" << ASKED_CXX_STANDARD << " is a standard this test does not know";
}

#if ASKED_ADDRESS_SANITIZER
TEST(CompilerSettings, AddressSanitizerIsOnAsTheCacheAsks)
{
#if defined(__SANITIZE_ADDRESS__)
    SUCCEED();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    SUCCEED();
#else
    ADD_FAILURE() << "compiled without AddressSanitizer";
#endif
#else
    ADD_FAILURE() << "compiled without AddressSanitizer";
#endif
}
#endif

#if ASKED_UNDEFINED_SANITIZER
int sum(int a, int b)
{
    return a + b;
}

TEST(CompilerSettings, UndefinedBehaviorSanitizerIsOnAsTheCacheAsks)
{
    volatile int largest = INT_MAX;
    EXPECT_DEATH(sum(largest, 1), "runtime error: signed integer overflow");
}
#endif

#if ASKED_LIBCXX
TEST(CompilerSettings, TheStandardLibraryIsLibcxxAsTheCacheAsks)
{
#ifdef _LIBCPP_VERSION
    SUCCEED();
#else
    ADD_FAILURE() << "compiled against another standard library";
#endif
}
#endif

// The sanitize build's test preset names the sanitizers that the build claims
// (ORDERED_SET_DEMO_SANITIZERS); the others name none. A configure preset that loses one from its
// flags fails here, where the tests above, which follow the cache, would simply say less.
TEST(CompilerSettings, TheSanitizersAreTheOnesTheTestPresetNames)
{
    const char* named = std::getenv("ORDERED_SET_DEMO_SANITIZERS");
    const std::string names = named != nullptr ? named : "";
    EXPECT_EQ(names.find("address") != std::string::npos, ASKED_ADDRESS_SANITIZER == 1)
        << "named: \"" << names << "\"";
    EXPECT_EQ(names.find("undefined") != std::string::npos, ASKED_UNDEFINED_SANITIZER == 1)
        << "named: \"" << names << "\"";
}

} // namespace
