/*
 * Sets sample texts in the font families that have substitutes and checks which font really draws
 * them and whether glyphs are missing. The fixture installs the substitutes before each test and
 * removes them afterwards, because Qt keeps them in one table for the whole process.
 */
#include "platform/fonts/font_substitutes.h"
#include "tests/support/glyphs.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* family;
    const char* sample;  // a text of the script that the family is named for
};

// Every family of the table with a text that the program sets in it.
constexpr Case kCases[] = {
    {"RudOviv-Orador", "Kameraeinstellungen Φωτογραφική μηχανή Камера Fotoaparát"},
    {"DudArir-Izure", "Câmera Fényképezőgép"},
    {"Verdana", "Camera"},
    {"MS Gothic", "カメラの設定"},
    {"宋体", "相机设置"},
    {"Gulim", "카메라 설정"},
    {"PMingLiU", "相機設定"},
};

class FontSubstitutes : public ::testing::Test {
protected:
    void SetUp() override { fonts::InstallSubstitutes(); }
    void TearDown() override { fonts::RemoveSubstitutes(); }
};

TEST_F(FontSubstitutes, EveryFamilyRendersWithItsInstalledSubstitute)
{
    // A family added to the table without a sample text here stops the test.
    ASSERT_EQ(fonts::FamilySubstitutes().size(), std::size(kCases));
    for (const Case& c : kCases) {
        QFont font(QString::fromUtf8(c.family));
        font.setPixelSize(12);
        // Qt keeps substitutes in lower case.
        const std::string substitute = QFont::substitute(font.family()).toStdString();
        // Qt returns the family itself when it has no substitute, so equal names mean that the
        // mapping is missing.
        ASSERT_NE(substitute, font.family().toLower().toStdString()) << c.family << " has no substitute";
        // The font that Qt matched must be the substitute; one that is mapped but not installed
        // fails here.
        EXPECT_EQ(QFontInfo(font).family().toLower().toStdString(), substitute) << c.family;
        const testsupport::RenderedText rendered = testsupport::Render(QString::fromUtf8(c.sample), font);
        EXPECT_EQ(rendered.missingGlyphs, 0) << c.family;
        EXPECT_EQ(rendered.families.value(0).toLower().toStdString(), substitute) << c.family;
    }
}

TEST_F(FontSubstitutes, ThaiTextInThePrivateFamilyFallsBackToAThaiFont)
{
    QFont font(QStringLiteral("RudOviv-Orador"));
    font.setPixelSize(12);
    EXPECT_EQ(testsupport::Render(QStringLiteral("กล้อง การถ่ายภาพ"), font).missingGlyphs, 0);
}

TEST_F(FontSubstitutes, RemovingThemForgetsEveryMapping)
{
    // TearDown removes the substitutes once more, so a second removal in a row has to work too.
    fonts::RemoveSubstitutes();
    for (const auto& [family, substitute] : fonts::FamilySubstitutes())
        EXPECT_TRUE(QFont::substitutes(QString::fromUtf8(family)).isEmpty()) << family;
}

}  // namespace
