#include <gtest/gtest.h>

#include "amv.h"

TEST(AmvError, MessageNamesCodeAndKind) {
    EAmv e(29, 1);
    EXPECT_STREQ(e.what(), "Amv  Erreur 29-1");
    EXPECT_EQ(e.Code, 29);
    EXPECT_EQ(e.Kind, 1);
}
