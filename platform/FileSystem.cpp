#include "platform/FileSystem.h"

#include "platform/Exception.h"
#include "platform/Text.h"

void SaveWholeFile(IFileSystem& files, std::u16string_view path, std::string_view bytes) {
    std::uint32_t error = 0;
    if (!files.WriteWholeFile(path, bytes, error))
        throw Exception(FormatText(kIniCreateMessage, {path, TrimErrorText(files.ErrorText(error))}));
}
