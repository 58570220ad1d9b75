/*
 * Holds the single call log shared by all test services, created on first use.
 */
#include "product/TestServices.h"

std::vector<std::string>& ServiceLog() {
    static std::vector<std::string> log;
    return log;
}
