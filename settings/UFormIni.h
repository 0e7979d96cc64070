#pragma once
// TFormPropertyToIniData: the settings store. A TIniDataList kept in the
// settings file beside the executable, with typed values, fonts under a key
// prefix, and a window's state and placement.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/FormWindow.h"
#include "platform/SystemText.h"
#include "platform/Text.h"
#include "settings/UIniData.h"

struct SettingsServices {
    IFileSystem& Files;
    const ISystemText& Text;
};

// The settings file as bytes -> text: a UTF-16 LE, UTF-16 BE or UTF-8
// byte-order mark is recognised, anything else is the ANSI code page.
std::u16string DecodeSettingsFile(std::string_view bytes, const ISystemText& text);

// Text -> the settings file's bytes: the ANSI code page when it holds every
// character, otherwise UTF-8 with a byte-order mark.
std::string EncodeSettingsFile(std::u16string_view text, const ISystemText& system);

class TFormPropertyToIniData : public TIniDataList {
public:
    // Fixes FFileName from the executable's path; the file is not touched.
    explicit TFormPropertyToIniData(const SettingsServices& services);
    // Saves the file once more, unless it could not be read. A destructor must
    // not throw, so a failure of this last save is dropped: the store's user
    // saves explicitly beforehand and gets its failure reported there.
    ~TFormPropertyToIniData() override;

    const std::u16string& FileName() const { return FFileName; }
    // After a failed save has been reported, destruction saves no more.
    void SkipFinalSave() { saveOnDestroy_ = false; }

    std::u16string ReadString(std::u16string_view key) const;
    std::int32_t ReadInteger(std::u16string_view key) const;
    // A window coordinate or length as stored, brought within what a screen
    // can hold: any 32-bit number may stand in the file, and the layout's
    // arithmetic must not overflow before the window judges it.
    std::int32_t ReadCoordinate(std::u16string_view key) const;
    std::int32_t ReadLength(std::u16string_view key) const;
    bool ReadBool(std::u16string_view key) const;
    void WriteString(std::u16string_view key, std::u16string_view value);
    void WriteInteger(std::u16string_view key, std::int32_t value);
    void WriteBool(std::u16string_view key, bool value);

    // Replaces the whole list by the file's lines. On failure throws the open
    // error and leaves the list as it was.
    void LoadFromIni();

    // Writes the whole list, CR LF after every line (EncodeSettingsFile).
    // On failure throws the create error; the old file stays as it was.
    void SaveToIni();

    // A font's keys under a prefix; its size is stored in points.
    void WriteFont(const FontInPoints& font, std::u16string_view prefix);
    void ReadFont(FontInPoints& font, std::u16string_view prefix) const;

protected:
    // Loads the file if there is one: false when there is none. Throws the
    // open error when it is there but cannot be read.
    bool LoadFormFile();
    // Whether the file may be written. A file that could not be read before
    // is loaded first, so that its other lines stay; while it still cannot be
    // read it holds the user's settings, which the list lacks: false.
    bool ReadyToWrite();
    // The window's state and, in the normal state, its rectangle. A stored
    // minimized state, or a number that is no state at all, reads as normal.
    void ReadFormProperty(FormPlacement& form) const;
    void WriteFormProperty(const FormPlacement& form);

    const std::u16string FFileName;

private:
    SettingsServices services_;
    bool saveOnDestroy_ = true;
    // The last load found the file but could not read it (a virus scanner or
    // another copy of the program held it): it is never saved over.
    bool unreadFile_ = false;
};
