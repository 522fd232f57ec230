#include "FileReplacement.hpp"

#include <cstdio>
#include <fstream>

#include "RunnerText.hpp"

namespace Zavrel::Runner {

bool ReplaceFile(const std::string& path, std::string_view content, std::string& error) {
    const std::string temporary = path + ".part";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        written = static_cast<bool>(out);
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error =
            Text("plovdex-run::CannotWrite",
                 "%1 cannot be written; check the folder exists and is writable", {Quoted(path)});
        return false;
    }
    return true;
}

}  // namespace Zavrel::Runner
