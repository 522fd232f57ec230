/*
 * Turns the host's atomic writer into a true-or-false call with a finished sentence for the user.
 * Content reaches the writer through a sink, in one piece or in many. When opening or committing
 * fails, the writer's failure record is turned into a reason according to the step it stopped at,
 * and the reason goes into one common sentence. The folder check builds the same sentence from a
 * probe of the folder alone, so an early refusal and a late one read alike.
 */
#include "report/OutputFile.hpp"

#include <unistd.h>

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
    // A bare name such as "page.html" has an empty parent path, and access() fails on an empty
    // string, so "." stands for it; "out/page.html" gives "out".
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Why a file cannot be made in the folder of `path`, for the errno value of the attempt.
std::optional<std::string> FolderReason(int error, const std::string& path) {
    if (error == EACCES || error == EPERM) {
        return Text("plovdex-run::ReasonFolderPermission",
                    "you may not create files in the folder %1", {Quoted(FolderOf(path))});
    }
    if (error == ENOENT) {
        return Text("plovdex-run::ReasonNoFolder", "the folder %1 does not exist",
                    {Quoted(FolderOf(path))});
    }
    return std::nullopt;
}

std::string CannotWrite(const std::string& path, const std::string& reason) {
    return Text("plovdex-run::CannotWrite", "%1 cannot be written: %2; nothing there was changed",
                {Quoted(path), reason});
}

std::string Reason(const AtomicFileWriter::Failure& failure, const std::string& path) {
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
            // An errno that FolderReason does not know leaves the switch and gets the system's own
            // wording below.
            if (std::optional<std::string> reason = FolderReason(failure.error, path)) {
                return *reason;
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
        // Once the file is open, the failure to report is the one the writer holds, not the record
        // passed to Open. On success `error` is left untouched.
        if (writer->Commit() == 0) return true;
        failure = writer->GetFailure();
    }
    error = CannotWrite(path, Reason(failure, path));
    return false;
}

std::optional<std::string> WritableFolderProblem(const std::string& path) {
    if (path == "-") return std::nullopt;
    // Looked at as the writer will meet it: it makes its file in the folder, then renames it.
    if (::access(FolderOf(path).c_str(), W_OK | X_OK) == 0) return std::nullopt;
    // Kept at once, because building the message may itself change errno.
    const int error = errno;
    return CannotWrite(path, FolderReason(error, path).value_or(SystemReason(error)));
}

}  // namespace Zavrel::Runner
