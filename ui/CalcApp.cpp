/*
 * Runs the program's one dialog from start to end and picks its skin from a choice file in the
 * working directory. The dialog is built before the skinning kit starts, and the skin is chosen
 * before the dialog is shown. If the working directory cannot be read, the dialog runs without
 * that choice.
 */
#include "CalcApp.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "CalcDlg.h"
#include "ProfileReader.h"
#include "Resources.h"
#include "SkinKit.h"

CCalcApp theApp;

void ChooseSkin(const std::filesystem::path& directory)
{
    static constexpr const char* SkinNames[] = {"XPLUS", "XPLUS", "DEVIOR", "TUSK", "KROMO"};
    const std::filesystem::path file = directory / "Register.ini";
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    std::string value;
    if (!error && std::filesystem::exists(status)) {
        value = ReadProfileString(file, "SKINSELECT", "AddinSKIN", "0", 20);
        // 9 remains when the file exists but its value is not a single digit from 0 to 4; without
        // the file SkinIndex keeps its old value.
        SkinIndex = 9;
        for (int digit = 0; digit <= 4; ++digit) {
            if (value == std::string(1, static_cast<char>('0' + digit))) {
                SkinKitLoadSkinFromResource(SkinNames[digit], "SKINMAGIC");
                SkinIndex = digit;
                break;
            }
        }
    }
    // Byte-wise, as strcmp compares: "12" and "3x" lie between "0" and "4", "" and "5" do not.
    const std::string_view read = value;
    if (read.compare("0") >= 0 && read.compare("4") <= 0) {
        SkinKitSetDialogSkin("Dialog");
    }
}

bool CCalcApp::InitInstance()
{
    // The spreadsheet link needs nothing at start-up: its runtime is loaded by the first cell command.
    PreloadStylePictures();
    auto dialog = std::make_unique<CCalcDlg>();
    SkinKitInit();
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    if (!error) {
        ChooseSkin(directory);
    }
    dialog->exec();
    // The dialog is destroyed here, before ExitInstance shuts the kit down.
    dialog.reset();
    return false;
}

int CCalcApp::ExitInstance()
{
    SkinKitExit();
    return 0;
}
