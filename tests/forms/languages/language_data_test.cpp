// The 22 language files against what the builds must show: which sites keep the English text, the texts
// given for every language, and the fonts.
#include "forms/languages/language_file.h"
#include "tests/support/temp_home.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using forms::languages::LanguageFile;

namespace {

const std::vector<std::string> kLanguages = {"en-US", "ja", "fi", "nb", "zh-CN", "th", "sv", "da", "de", "ko", "pt-BR",
                                             "ru", "zh-TW", "pl", "nl", "fr", "cs", "tr", "it", "el", "hu", "pt-PT"};

// Parse faults are raised as expectations, not assertions, so the caller goes on with whatever the
// parser kept and the remaining languages are still checked. The message names the language and
// its first fault.
LanguageFile Load(const std::string& language)
{
    const QByteArray content =
        testsupport::ReadFile(testsupport::SourcePath(QString::fromStdString("forms/languages/" + language + ".lang")));
    std::vector<forms::languages::Fault> errors;
    LanguageFile file = forms::languages::ParseLanguageFile(content.toStdString(), errors);
    EXPECT_TRUE(errors.empty()) << language << ": " << (errors.empty() ? "" : errors.front().what);
    return file;
}

// Gives lookup by key in place of file order. A repeated key would leave the later text here, but
// the parser reports repeats as faults, so Load has failed the test by then.
std::map<std::string, std::string> TextsOf(const LanguageFile& file)
{
    std::map<std::string, std::string> texts;
    for (const auto& site : file.sites) texts[site.key] = site.text;
    return texts;
}

TEST(LanguageData, OneCheckedFileForEachOfTheBuilds)
{
    const QStringList files = QDir(testsupport::SourcePath("forms/languages")).entryList({"*.lang"}, QDir::Files);
    std::set<std::string> found;
    // The sets must match both ways: a file with no entry in kLanguages fails, and so does an
    // entry with no file. chopped(5) drops ".lang", so "pt-BR.lang" gives "pt-BR".
    for (const QString& file : files) found.insert(file.chopped(5).toStdString());
    EXPECT_EQ(found, std::set<std::string>(kLanguages.begin(), kLanguages.end()));

    const LanguageFile english = Load("en-US");
    // English is the reference for the key check in the loop, so pinning its count pins the number
    // of keys for the other languages too. A new site means a new count here and a new line in
    // each language file.
    EXPECT_EQ(english.sites.size(), 69u);
    for (const std::string& language : kLanguages) {
        std::vector<forms::languages::Fault> errors;
        forms::languages::CheckAgainstEnglish(english, Load(language), errors);
        EXPECT_TRUE(errors.empty()) << language << ": " << (errors.empty() ? "" : errors.front().what);
    }
}

// Each build has its own text at every site except where it keeps the English one.
TEST(LanguageData, SitesKeepTheEnglishTextExactlyInTheirKeepingBuilds)
{
    // Seventeen builds. The four others, zh-CN, ko, zh-TW and tr, translate the button, which
    // agrees with the third column of the rows in the next test. The set serves four sites, so a
    // change to it moves all four.
    const std::set<std::string> okKeepers = {"ja", "fi", "nb", "th", "sv", "da", "de", "pt-BR", "ru",
                                             "pl", "nl", "fr", "cs", "it", "el", "hu", "pt-PT"};
    const std::set<std::string> videoKeepers = {"fi", "nb", "sv", "da", "de", "nl", "cs", "tr", "it"};
    // A key absent from this map must differ from English in every other language. Only the exact
    // text counts, so a translation spelled like the English word is listed as kept, as with the
    // nl title "Camera".
    const std::map<std::string, std::set<std::string>> keptBy = {
        {"DeviceSetting.label_12.text", {"fr"}},
        {"DeviceSetting.label_9.text", {"pt-BR", "fr", "cs", "it"}},
        {"DeviceSetting.label_10.text", {"fi", "nb", "sv", "da", "pt-BR", "pl", "nl", "fr", "cs", "it", "pt-PT"}},
        {"DeviceSetting.label_11.text", {"fi", "nb", "sv", "da", "pt-BR", "pl", "nl", "fr", "cs", "tr", "it", "pt-PT"}},
        {"DeviceSetting.btnOk_2.text", okKeepers},
        {"FirstPopup.label_3.text", {"th"}},
        {"FirstPopup.btnClose.text", okKeepers},
        {"GotoHome.btn_Home.toolTip", {"nl", "it"}},
        {"MessageBoxClass.pushButton_OK.text", okKeepers},
        {"MessageBoxClass.pushButton_No.text", {"it"}},
        {"MessageBoxClass4DownloadWMP.lbTitle.text", {"nl"}},
        {"MessageBoxClass4DownloadWMP.pushButton_OK.text", okKeepers},
        {"RecSnapForm.btnPhoto.toolTip", {"fr"}},
        {"RecSnapForm.btnVideo.toolTip", videoKeepers},
        {"TitlebarWidget.btnGotoPhoto.toolTip", {"fr"}},
        {"TitlebarWidget.btnGotoVideo.toolTip", {"de"}},
        {"TitlebarWidget.label_Title.text", {"nl"}},
        {"TitlebarWidget.btn_Help.toolTip", {"nl"}},
        {"Toolbar.btnPhoto.toolTip", {"fr"}},
        {"Toolbar.btnVideo.toolTip", videoKeepers},
    };
    const auto english = TextsOf(Load("en-US"));
    for (const std::string& language : kLanguages) {
        // English equals itself at every key, so it would fail wherever the map does not list it.
        if (language == "en-US") continue;
        for (const auto& [key, text] : TextsOf(Load(language))) {
            const auto keepers = keptBy.find(key);
            const bool keeps = keepers != keptBy.end() && keepers->second.count(language);
            // Fails in both directions: on English text in a build not listed for the key, and on
            // a different text in a build that is. at() throws for a key that English lacks; the
            // first test reports such a key by name.
            EXPECT_EQ(text == english.at(key), keeps) << language << " " << key << ": " << text;
        }
    }
}

TEST(LanguageData, TheTitleTheTakePhotoTipAndOkOfEveryLanguage)
{
    const std::map<std::string, std::array<const char*, 3>> rows = {
        {"en-US", {"Camera", "Take photo", "OK"}},
        {"ja", {"カメラ", "フォト撮影", "OK"}},
        {"fi", {"Kamera", "Valokuvan laukaiseminen", "OK"}},
        {"nb", {"Kamera", "Fotografering", "OK"}},
        {"zh-CN", {"相机", "拍照", "确定"}},
        {"th", {"กล้อง", "การถ่ายภาพ", "OK"}},
        {"sv", {"Kamera", "Fototagning", "OK"}},
        {"da", {"Kamera", "Fotografering", "OK"}},
        {"de", {"Kamera", "Fotoaufnahme", "OK"}},
        {"ko", {"카메라", "사진 촬영", "확인"}},
        {"pt-BR", {"Câmera", "Fotos", "OK"}},
        {"ru", {"Камера", "Фотосъемка", "OK"}},
        {"zh-TW", {"數位相機", "拍照", "確定"}},
        {"pl", {"Kamera", "Zrób zdjęcie", "OK"}},
        {"nl", {"Camera", "Fotograferen", "OK"}},
        {"fr", {"Caméra", "Prise de photo", "OK"}},
        {"cs", {"Fotoaparát", "Pořídit obrázek", "OK"}},
        {"tr", {"Kamera", "Resim çek", "Tamam"}},
        {"it", {"Fotocamera", "Scatto foto", "OK"}},
        {"el", {"Φωτογραφική μηχανή", "Λήψη μιας φωτογραφίας", "OK"}},
        {"hu", {"Fényképezőgép", "Kép készítése", "OK"}},
        {"pt-PT", {"Câmara", "Tirar uma foto", "OK"}},
    };
    // The loop below walks the rows, not kLanguages, so without this count a language with no row
    // would go unnoticed.
    ASSERT_EQ(rows.size(), kLanguages.size());
    for (const auto& [language, row] : rows) {
        const auto texts = TextsOf(Load(language));
        EXPECT_EQ(texts.at("TitlebarWidget.label_Title.text"), row[0]) << language;
        EXPECT_EQ(texts.at("MessageBoxClass4DownloadWMP.lbTitle.text"), row[0]) << language;
        EXPECT_EQ(texts.at("Toolbar.btnTakeAPhoto.toolTip"), row[1]) << language;
        EXPECT_EQ(texts.at("DeviceSetting.btnOk_2.text"), row[2]) << language;
    }
}

TEST(LanguageData, EastAsianFamiliesAndTheThaiToolTipRule)
{
    const std::map<std::string, std::string> families = {
        {"ja", "MS Gothic"}, {"zh-CN", "宋体"}, {"ko", "Gulim"}, {"zh-TW", "PMingLiU"}};
    for (const std::string& language : kLanguages) {
        const LanguageFile file = Load(language);
        const auto family = families.find(language);
        // A language outside the map must have an empty family, so a family added to de fails here
        // just as a wrong one for ja does. The tooltip rule follows the same pattern, with th as
        // its only holder.
        EXPECT_EQ(file.family, family == families.end() ? "" : family->second) << language;
        EXPECT_EQ(file.toolTipRule, language == "th" ? "font: 12px \"RudOviv-Orador\";" : "") << language;
    }
}

}  // namespace
