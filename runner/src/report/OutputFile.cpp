#include "report/OutputFile.hpp"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <zavrel/files/AtomicFileWriter.hpp>

#include "text/RunnerText.hpp"
#include "text/SystemReason.hpp"

namespace Zavrel::Runner {
namespace {

using Files::AtomicFileWriter;
using Step = AtomicFileWriter::Step;

std::string FolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string Reason(const AtomicFileWriter::Failure& failure, const std::string& path) {
    const bool refused = failure.error == EACCES || failure.error == EPERM;
    switch (failure.step) {
        case Step::NotAFile:
            return FileKindReason(failure.type);
        case Step::BrokenLink:
            return Text("plovdex-run::ReasonBrokenLink",
                        "it is a symbolic link to a file that does not exist; name the file "
                        "itself");
        case Step::Permission:
            return Text("plovdex-run::ReasonFilePermission",
                        "the file is there and you may not write it");
        case Step::Folder:
            if (refused) {
                return Text("plovdex-run::ReasonFolderPermission",
                            "you may not create files in the folder %1", {Quoted(FolderOf(path))});
            }
            if (failure.error == ENOENT) {
                return Text("plovdex-run::ReasonNoFolder", "the folder %1 does not exist",
                            {Quoted(FolderOf(path))});
            }
            break;
        case Step::Target:
        case Step::Writing:
        case Step::Replacing:
        case Step::None:
            break;
    }
    return SystemReason(failure.error);
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view content, std::string& error) {
    return WriteOutputFile(
        path, [content](const ContentSink& sink) { sink(content); }, error);
}

bool WriteOutputFile(const std::string& path,
                     const std::function<void(const ContentSink&)>& produce, std::string& error) {
    std::unique_ptr<AtomicFileWriter> writer;
    AtomicFileWriter::Failure failure;
    if (AtomicFileWriter::Open(path, writer, AtomicFileWriter::Reporting::Quiet, &failure) == 0) {
        // After a failed write the writer takes no more, and its failure is what is said.
        produce([&writer](std::string_view piece) { writer->Write(piece); });
        if (writer->Commit() == 0) return true;
        failure = writer->GetFailure();
    }
    error = Text("plovdex-run::CannotWrite", "%1 cannot be written: %2; nothing there was changed",
                 {Quoted(path), Reason(failure, path)});
    return false;
}

}  // namespace Zavrel::Runner
