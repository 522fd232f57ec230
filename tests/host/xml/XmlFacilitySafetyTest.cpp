// Untrusted documents: nothing outside the document is read, the network is not touched, and
// expansion and nesting stay bounded, whatever option values the caller passes.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "XmlFacilityTestSupport.hpp"

namespace {

using namespace xml_test;

// Feeds troublesome documents to the XML facility, from files and from memory, under four option
// values, and checks what comes back. Fixtures that refer to other files must not yield the marker
// text, and references to a loopback port must not cause a connection. An entity bomb and very
// deep nesting must give a nonzero result. The last two tests hold the other side: moderate
// nesting and internal entities must still parse, so a facility that refused everything would not
// pass.
constexpr const char* kSecret = "PLOVDEX-SECRET-4417";
const int kOptionValues[] = {0, kMemoryOptions, kFileOptions, kEveryOption};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at every position and the loop would
// not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// In memory there is no base location, so the fixture names its secrets by absolute paths.
std::string WithAbsoluteReferences(std::string text) {
    // The quotes are part of the match, so only a whole quoted name changes. One name becomes a
    // file URL and the other a bare path, which covers both ways of writing an absolute reference.
    ReplaceAll(text, "\"secret.txt\"", "\"file://" + DataPath("secret.txt") + "\"");
    ReplaceAll(text, "\"secret.dtd\"", "\"" + DataPath("secret.dtd") + "\"");
    return text;
}

// Whatever a read gives, none of it may carry the secret: not the document's text, not a text
// node of the root.
void ExpectNoSecret(const Parsed& parsed) {
    // A refused document has no content to search, so refusal counts as a pass.
    if (parsed.result != 0) return;
    EXPECT_EQ(DocumentText(parsed).find(kSecret), std::string::npos) << DocumentText(parsed);
    for (const std::string& text : ChildTexts(parsed.Root())) {
        EXPECT_EQ(text.find(kSecret), std::string::npos);
    }
}

class ExternalContent : public testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(ExternalContent, NeverEntersTheDocumentFromAFile) {
    const auto [fixture, options] = GetParam();
    ExpectNoSecret(ParseFile(DataPath(fixture), options));
}

TEST_P(ExternalContent, NeverEntersTheDocumentFromMemory) {
    const auto [fixture, options] = GetParam();
    ExpectNoSecret(ParseText(WithAbsoluteReferences(FileText(DataPath(fixture))), options));
}

// Three fixtures times four option values give 12 cases for each of the two tests.
INSTANTIATE_TEST_SUITE_P(Fixtures, ExternalContent,
                         testing::Combine(testing::Values("external-entity.xml", "external-dtd.xml",
                                                          "external-parameter-entity.xml"),
                                          testing::ValuesIn(kOptionValues)));

// A loopback port that counts the connections made to it; each is closed at once, so a parser
// that did connect fails its fetch without waiting.
class CountingListener {
public:
    // The port is left at zero, so the system picks a free one and getsockname writes it back into
    // `address`. The chain stops at the first failing call, and then no thread is started.
    CountingListener() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_ready = m_socket >= 0 &&
                  bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                  listen(m_socket, 16) == 0 &&
                  getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        m_port = ntohs(address.sin_port);
        if (m_ready) m_acceptor = std::thread([this] { AcceptUntilStopped(); });
    }
    // The acceptor must be joined before the socket closes, because it polls that descriptor until
    // it sees the stop flag.
    ~CountingListener() {
        Stop();
        if (m_socket >= 0) close(m_socket);
    }

    bool Ready() const { return m_ready; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // After the join, connections still queued are drained on the calling thread, so one that
    // arrived just before the stop is counted too. A second call finds nothing to join and returns
    // the running total.
    int Stop() {
        m_stop = true;
        if (m_acceptor.joinable()) m_acceptor.join();
        AcceptPending();
        return m_connections;
    }

private:
    void AcceptPending() {
        // A zero timeout makes the loop end once the queue is empty, where a bare accept would
        // block.
        pollfd pending{m_socket, POLLIN, 0};
        while (m_socket >= 0 && poll(&pending, 1, 0) > 0) {
            const int connection = accept(m_socket, nullptr, nullptr);
            if (connection < 0) break;
            close(connection);
            ++m_connections;
        }
    }
    void AcceptUntilStopped() {
        while (!m_stop) {
            pollfd pending{m_socket, POLLIN, 0};
            // The 20 ms timeout bounds how long Stop waits for the flag to be noticed.
            if (poll(&pending, 1, 20) > 0) AcceptPending();
        }
    }

    int m_socket = -1;
    bool m_ready = false;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptor;
};

TEST(XmlFacilitySafety, ExternalReferencesOpenNoConnection) {
    CountingListener listener;
    ASSERT_TRUE(listener.Ready());
    const std::string url = listener.Url();
    // Three kinds of reference are tried: an external subset, a general entity used in the
    // content, and a parameter entity expanded inside the DTD.
    const std::string document = "<!DOCTYPE root SYSTEM \"" + url +
                                 "/a.dtd\" [\n"
                                 "<!ENTITY remote SYSTEM \"" +
                                 url +
                                 "/b.txt\">\n"
                                 "<!ENTITY % pe SYSTEM \"" +
                                 url +
                                 "/c.dtd\"> %pe;\n"
                                 "]>\n<root>&remote;</root>";
    // The parse result is ignored, since only the connection count matters here.
    for (int options : kOptionValues) ParseText(document, options);
    EXPECT_EQ(listener.Stop(), 0);
}

TEST(XmlFacilitySafety, EntityExpansionBombIsRefused) {
    const std::string bomb = FileText(DataPath("entity-expansion.xml"));
    for (int options : kOptionValues) {
        SCOPED_TRACE(options);
        EXPECT_NE(ParseFile(DataPath("entity-expansion.xml"), options).result, 0);
        EXPECT_NE(ParseText(bomb, options).result, 0);
    }
}

// Nested(2) gives "<a><a>deep</a></a>".
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "deep";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

TEST(XmlFacilitySafety, VeryDeepNestingFailsCleanly) {
    for (int options : kOptionValues) {
        SCOPED_TRACE(options);
        Parsed parsed = ParseText(Nested(100000), options);
        EXPECT_NE(parsed.result, 0);
        // A failed read must not leave a partial tree behind in the context.
        EXPECT_EQ(parsed.Document(), nullptr);
    }
}

TEST(XmlFacilitySafety, OrdinaryNestingStillParses) {
    Parsed parsed = ParseText(Nested(200));
    ASSERT_EQ(parsed.result, 0);
    // Only the innermost element has no `a` child, so one match out of 200 levels is expected.
    const auto deepest = SelectedNames(parsed.Root(), "//a[not(a)]");
    ASSERT_TRUE(deepest.has_value());
    EXPECT_EQ(deepest->size(), 1u);
}

TEST(XmlFacilitySafety, DocumentWithInternalEntitiesReadsBackFromItsText) {
    Parsed parsed = ParseText("<!DOCTYPE r [<!ENTITY who \"world\">]><r>hello &who;</r>");
    ASSERT_EQ(parsed.result, 0);
    // The serialised text must parse by itself, so any reference it keeps needs its declaration
    // kept as well.
    EXPECT_EQ(ParseText(DocumentText(parsed)).result, 0) << DocumentText(parsed);
}

}  // namespace
