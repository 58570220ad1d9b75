#pragma once
// Makes ',' the decimal point of the C++ global locale (and of the C locale
// when a German locale is installed) for the scope's lifetime, so tests can
// show that number text does not follow the locale.

#include <clocale>
#include <locale>
#include <string>

class CommaLocaleScope {
public:
    CommaLocaleScope() : mSavedCpp(std::locale()), mSavedC(CurrentC()) {
        struct Comma : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
        };
        std::locale::global(std::locale(std::locale::classic(), new Comma));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaLocaleScope() {
        std::locale::global(mSavedCpp);
        std::setlocale(LC_NUMERIC, mSavedC.c_str());
    }
    CommaLocaleScope(const CommaLocaleScope&) = delete;
    CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;

private:
    static std::string CurrentC() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        return current != nullptr ? current : "C";
    }
    std::locale mSavedCpp;
    std::string mSavedC;
};
