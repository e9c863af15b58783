// Resource names: what parses, into what, and what is refused at once.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "visa/visa_internal.h"
#include "visa_fake_peer.h"

namespace {

using qxvisa::ParseResourceName;
using qxvisa::ResourceName;
using qxvisa::RsrcClass;

// Checks how resource names are parsed and which status viOpen returns for names, peers and
// arguments it cannot use. Two tables feed ParseResourceName directly, while the OpenTest cases go
// through viOpen on a manager session opened for each test. Where a peer is needed, a FakeServer
// on the local host plays it, and LinkRecorder pairs two of them as portmapper and core channel.
// The portmapper port is a setting that outlives a session, so code that changes it puts it back
// to 0 before the next test runs.
struct ValidName {
  const char *text;
  RsrcClass rsrcClass;
  unsigned board;
  const char *host;
  int port;
  const char *device;
  const char *canonical;
};

// The canonical form spells out the defaults: board 0, device inst0 and class INSTR, with keyword
// and class in upper case and the device's own case kept, as in HiSLIP3. A trailing number without
// a class is a device name, so TCPIP::host::5025 becomes an INSTR with device 5025 and port 0. A
// HiSLIP name without a port connects to 4880 but stays without it in canonical form, whereas an
// explicit ,4880 is kept.
const ValidName kValidNames[] = {
    {"TCPIP::127.0.0.1::5025::SOCKET", RsrcClass::Socket, 0, "127.0.0.1", 5025, "", "TCPIP0::127.0.0.1::5025::SOCKET"},
    {"tcpip0::host.example.com::1::socket", RsrcClass::Socket, 0, "host.example.com", 1, "",
     "TCPIP0::host.example.com::1::SOCKET"},
    {"TCPIP3::[::1]::65535::SOCKET", RsrcClass::Socket, 3, "::1", 65535, "", "TCPIP3::[::1]::65535::SOCKET"},
    {"TCPIP::10.0.0.5::INSTR", RsrcClass::Instr, 0, "10.0.0.5", 0, "inst0", "TCPIP0::10.0.0.5::inst0::INSTR"},
    {"TCPIP::10.0.0.5", RsrcClass::Instr, 0, "10.0.0.5", 0, "inst0", "TCPIP0::10.0.0.5::inst0::INSTR"},
    {"TcpIp1::dev-1::inst2::Instr", RsrcClass::Instr, 1, "dev-1", 0, "inst2", "TCPIP1::dev-1::inst2::INSTR"},
    {"TCPIP::[fe80::1%eth0]::gpib0,5::INSTR", RsrcClass::Instr, 0, "fe80::1%eth0", 0, "gpib0,5",
     "TCPIP0::[fe80::1%eth0]::gpib0,5::INSTR"},
    {"TCPIP::host::5025", RsrcClass::Instr, 0, "host", 0, "5025", "TCPIP0::host::5025::INSTR"},
    // HiSLIP: the sub-address goes to the server, the port to the connection.
    {"TCPIP::10.0.0.5::hislip0::INSTR", RsrcClass::Instr, 0, "10.0.0.5", 4880, "hislip0",
     "TCPIP0::10.0.0.5::hislip0::INSTR"},
    {"TCPIP2::[fe80::1]::HiSLIP3,4881", RsrcClass::Instr, 2, "fe80::1", 4881, "HiSLIP3",
     "TCPIP2::[fe80::1]::HiSLIP3,4881::INSTR"},
    {"tcpip::dev.example.com::hislip0,4880::instr", RsrcClass::Instr, 0, "dev.example.com", 4880, "hislip0",
     "TCPIP0::dev.example.com::hislip0,4880::INSTR"},
};

TEST(ResourceNames, ValidNamesParseIntoTheirParts) {
  for (const ValidName &v : kValidNames) {
    SCOPED_TRACE(v.text);
    ResourceName r;
    ASSERT_EQ(ParseResourceName(v.text, &r), VI_SUCCESS);
    EXPECT_EQ(r.rsrcClass, v.rsrcClass);
    EXPECT_EQ(r.board, v.board);
    EXPECT_EQ(r.host, v.host);
    EXPECT_EQ(r.port, v.port);
    EXPECT_EQ(r.device, v.device);
    EXPECT_EQ(r.canonical, v.canonical);
  }
}

struct RefusedName {
  const char *text;
  ViStatus status;
};

// Port limits are met from both sides: 0 and 65536 are refused here, 1 and 65535 parse above. The
// last three rows carry keywords of known interfaces that are not served, hence
// VI_ERROR_NSUP_OPER; an unknown keyword such as QXNONE counts as a malformed name.
const RefusedName kRefusedNames[] = {
    {"", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP:host::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIPX::host::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::SOCKET", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::0::SOCKET", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::65536::SOCKET", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::50x25::SOCKET", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::5025::extra::SOCKET", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::inst0::extra::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::[::1::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::[]::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::ho st::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP99999999::host::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"QXNONE::1::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::hislip::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::hislipx::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::hislip0,::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::hislip0,0::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::hislip0,65536::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::hislip0,48a0::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"TCPIP::host::hislip0,4880,1::INSTR", VI_ERROR_INV_RSRC_NAME},
    {"GPIB0::5::INSTR", VI_ERROR_NSUP_OPER},
    {"ASRL1::INSTR", VI_ERROR_NSUP_OPER},
    {"USB0::0x1234::0x5678::SN1::INSTR", VI_ERROR_NSUP_OPER},
};

TEST(ResourceNames, MalformedNamesAreRefused) {
  for (const RefusedName &v : kRefusedNames) {
    SCOPED_TRACE(v.text);
    ResourceName r;
    EXPECT_EQ(ParseResourceName(v.text, &r), v.status);
  }
  ResourceName r;
  EXPECT_EQ(ParseResourceName(nullptr, &r), VI_ERROR_INV_RSRC_NAME);
  EXPECT_EQ(ParseResourceName(std::string(5000, 'A').c_str(), &r), VI_ERROR_INV_RSRC_NAME);
}

class OpenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS); }
  // Closing the manager also closes sessions opened through it, so the tests leave theirs open.
  void TearDown() override { viClose(rm_); }
  ViSession rm_ = 0;
};

TEST_F(OpenTest, MalformedNameFailsBeforeAnyNetworkAccess) {
  // Starts as a nonzero value so that VI_NULL afterwards shows viOpen wrote it on failure.
  ViSession vi = 123;
  EXPECT_EQ(viOpen(rm_, "TCPIP::host::SOCKET", VI_NO_LOCK, 0, &vi), VI_ERROR_INV_RSRC_NAME);
  EXPECT_EQ(vi, VI_NULL);
}

// A port with no listener: found refused at once, for every transport.
TEST_F(OpenTest, RefusedConnectionIsNotFoundAtOnce) {
  int port = 0;
  {
    visatest::FakeServer closed([](int) {});
    port = closed.port();
  }
  const std::string socketName = "TCPIP::127.0.0.1::" + std::to_string(port) + "::SOCKET";
  const std::string hislipName = "TCPIP::127.0.0.1::hislip0," + std::to_string(port) + "::INSTR";
  // The plain INSTR name carries no port and asks the portmapper first, so the portmapper is
  // pointed at the closed port too. The loop uses only EXPECT checks, which lets the reset after
  // it run even when one fails.
  qxvisa_SetPortmapperPort(port);
  for (const std::string &name : {socketName, std::string("TCPIP::127.0.0.1::INSTR"), hislipName}) {
    SCOPED_TRACE(name);
    ViSession vi = 0;
    EXPECT_EQ(viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
  }
  qxvisa_SetPortmapperPort(0);
}

TEST_F(OpenTest, UnknownScriptsAreNotFound) {
  ViSession vi = 0;
  EXPECT_EQ(viOpen(rm_, "QXMEM::999999::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
  // The scripted peer's interface names a script by number.
  EXPECT_EQ(viOpen(rm_, "QXMEM::abc::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_INV_RSRC_NAME);
}

// A registered interface gets its names parsed like TCPIP ones (a SOCKET
// needs no port); keywords that clash with a served or registered one are
// refused.
TEST(Interfaces, RegisteredKeywordsParseAndClashesAreRefused) {
  ResourceName r;
  ASSERT_EQ(ParseResourceName("qxmem2::17::SOCKET", &r), VI_SUCCESS);
  EXPECT_EQ(r.keyword, "QXMEM");
  EXPECT_EQ(r.board, 2u);
  EXPECT_EQ(r.host, "17");
  EXPECT_EQ(r.port, 0);
  EXPECT_EQ(r.canonical, "QXMEM2::17::SOCKET");
  ASSERT_EQ(ParseResourceName("QXMEM::17", &r), VI_SUCCESS);
  EXPECT_EQ(r.canonical, "QXMEM0::17::inst0::INSTR");
  EXPECT_EQ(ParseResourceName("TCPIP::host::SOCKET", &r), VI_ERROR_INV_RSRC_NAME);  // TCPIP still needs a port
  auto attach = [](qxvisa::Session &, int64_t) -> ViStatus { return VI_SUCCESS; };
  // A clash is more than equality: TCP is the start of TCPIP, and QXMEMORY starts with QXMEM. GPIB
  // is refused as well, although names with it only get VI_ERROR_NSUP_OPER. Static storage keeps
  // the rows alive past the test, as RegisterInterface receives their address.
  static const qxvisa::ExtraInterface kClashes[] = {
      {"TCPIP", attach}, {"TCP", attach}, {"QXMEM", attach}, {"QXMEMORY", attach}, {"GPIB", attach}};
  for (const qxvisa::ExtraInterface &row : kClashes) {
    SCOPED_TRACE(row.keyword);
    EXPECT_FALSE(qxvisa::RegisterInterface(&row));
  }
  EXPECT_FALSE(qxvisa::RegisterInterface(nullptr));
}

// A VXI-11 device that records the arguments of every create_link and
// refuses the link (device not accessible).
class LinkRecorder {
 public:
  LinkRecorder()
      : core_([this](visatest::Socket fd) { Serve(fd); }),
        portmapper_([this](visatest::Socket fd) {
          const visatest::CallInfo call = visatest::ParseCall(visatest::ReadRecord(fd));
          visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(call.xid, visatest::U32(core_.port()))));
        }) {
    qxvisa_SetPortmapperPort(portmapper_.port());
  }
  ~LinkRecorder() { qxvisa_SetPortmapperPort(0); }
  std::vector<std::string> Links() {
    std::scoped_lock guard(lock_);
    return links_;
  }

 private:
  void Serve(visatest::Socket fd) {
    for (;;) {
      const std::string record = visatest::ReadRecord(fd, 2000);
      if (record.empty()) return;
      const visatest::CallInfo call = visatest::ParseCall(record);
      // Procedure 10 is create_link. Its arguments are stored before the reply goes out, so they
      // are in the list by the time viOpen returns in the test.
      if (call.proc == 10) {
        std::scoped_lock guard(lock_);
        links_.push_back(call.args);
      }
      using visatest::U32;
      // Error 3 followed by zeros for link, abort port and receive size; every call gets this same
      // answer under its own xid.
      visatest::SendBytes(fd, visatest::Record(visatest::ReplyBody(call.xid, U32(3) + U32(0) + U32(0) + U32(0))));
    }
  }
  // Order matters here: members are built from top to bottom and destroyed in reverse, so the lock
  // and the list exist before core_ can call Serve and are still there while core_ is destroyed,
  // and core_ exists before the portmapper_ handler asks for its port.
  std::mutex lock_;
  std::vector<std::string> links_;
  visatest::FakeServer core_;
  visatest::FakeServer portmapper_;
};

// The device name goes out whole in create_link up to the longest name a
// resource may carry; a longer name is refused before anything is sent.
TEST_F(OpenTest, DeviceNameTravelsWholeOrIsRefused) {
  LinkRecorder device;
  struct Case {
    size_t length;
    ViStatus status;
  };
  // VI_ERROR_RSRC_NFOUND is the good outcome here: the name reached the device, which refused the
  // link. 255 and 256 sit on either side of the limit.
  const Case cases[] = {{5, VI_ERROR_RSRC_NFOUND},
                        {255, VI_ERROR_RSRC_NFOUND},
                        {256, VI_ERROR_INV_RSRC_NAME},
                        {300, VI_ERROR_INV_RSRC_NAME}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    // The four letters of inst count towards the length, so 255 gives them plus 251 sevens; a
    // length below 4 would wrap around.
    const std::string deviceName = "inst" + std::string(c.length - 4, '7');
    const std::string name = "TCPIP::127.0.0.1::" + deviceName + "::INSTR";
    const size_t before = device.Links().size();
    ViSession vi = 0;
    EXPECT_EQ(viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi), c.status);
    const std::vector<std::string> links = device.Links();
    if (c.status == VI_ERROR_INV_RSRC_NAME) {
      EXPECT_EQ(links.size(), before);
      continue;
    }
    ASSERT_EQ(links.size(), before + 1);
    // clientId, lockDevice, lock_timeout, then the device string.
    ASSERT_GE(links.back().size(), 12u);
    EXPECT_EQ(links.back().substr(12), visatest::Opaque(deviceName));
  }
}

// Each call spoils one argument and keeps the others usable: an unknown manager, an unknown access
// mode, both lock kinds at once, and no place for the session.
TEST_F(OpenTest, BadManagerAndAccessModeAreRefused) {
  ViSession vi = 0;
  EXPECT_EQ(viOpen(0xDEAD, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_INV_OBJECT);
  EXPECT_EQ(viOpen(rm_, "TCPIP::127.0.0.1::INSTR", 0x100, 0, &vi), VI_ERROR_INV_ACC_MODE);
  EXPECT_EQ(viOpen(rm_, "TCPIP::127.0.0.1::INSTR", VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK, 0, &vi),
            VI_ERROR_INV_ACC_MODE);
  EXPECT_EQ(viOpen(rm_, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, nullptr), VI_ERROR_USER_BUF);
}

}  // namespace
