#include "code/rfstring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(StringTest, PlaceholderBuilds) { EXPECT_EQ(0u, String().length()); }
