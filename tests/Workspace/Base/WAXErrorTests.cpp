/*
 * Checks WAXError's code-name table and its out-parameter helper. Known codes map to their AXError
 * names, and any other code is named AXErrorUnknown with its number. successWithCode returns true
 * only for success; on failure it creates a WAXErrorDomain error when given somewhere to store it.
 */
#include "Workspace/Base/WAXError.h"

#include <gtest/gtest.h>

TEST(WAXError, CodesAreNamedByTheTableAndUnknownCodesByNumber)
{
    const std::vector<std::pair<int, std::string>> cases{
        {0, "AXErrorSuccess"},
        {-25200, "AXErrorFailure"},
        {-25202, "AXErrorInvalidUIElement"},
        {-25204, "AXErrorCannotComplete"},
        {-25209, "AXErrorNotificationAlreadyRegistered"},
        {-25211, "AXErrorAPIDisabled"},
        {-25214, "AXErrorNotEnoughPrecision"},
        {-25299, "AXErrorUnknown (-25299)"},
        {-25215, "AXErrorUnknown (-25215)"},
        {1, "AXErrorUnknown (1)"},
    };
    // Streaming the code into the failure message makes a mismatch name its case.
    for (const auto& [code, name] : cases)
        EXPECT_EQ(WAXError::stringFromCode(code), name) << code;
}

TEST(WAXError, SuccessWithCodeFillsTheOutParameterOnlyOnFailure)
{
    std::shared_ptr<WAXError> error;
    EXPECT_TRUE(WAXError::successWithCode(plat::ax::Error::Success, &error));
    EXPECT_FALSE(error);
    // A null out pointer is accepted, and the return value alone reports the failure.
    EXPECT_FALSE(WAXError::successWithCode(plat::ax::Error::NoValue, nullptr));
    EXPECT_FALSE(WAXError::successWithCode(static_cast<plat::ax::Error>(-25299), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "WAXErrorDomain");
    EXPECT_EQ(error->code(), -25299);
    EXPECT_EQ(error->description(), "WAXError Domain: WAXErrorDomain | Code: AXErrorUnknown (-25299)");
    EXPECT_EQ(WAXError(-25202).description(), "WAXError Domain: WAXErrorDomain | Code: AXErrorInvalidUIElement");
}
