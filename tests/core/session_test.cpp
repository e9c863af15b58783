// The session table: handles, the limit of 50, reuse, freeing, locking and the
// repeated-capability table a session owns.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame_support.h"
#include "quenrix.h"

namespace frametest {
namespace {

using SessionTest = FrameTest;

// An invalid handle gets two kinds of answer. Lookup, lock, unlock and freeing the
// repeated-capability table report it, while freeing the session itself succeeds because there is
// nothing left to free.
TEST_F(SessionTest, HandleZeroAndUnknownHandlesAreInvalid) {
  // Starts as a non-null junk address that is never dereferenced, so the null check after the call
  // proves that a failed lookup overwrites the output instead of leaving it alone.
  VkCoreSession *s = reinterpret_cast<VkCoreSession *>(0x1);
  EXPECT_EQ(VkCore_GetSession(0, &s), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(VkCore_GetSession(0x1234, &s), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(VkCore_LockSession(0), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(VkCore_UnlockSession(0), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(VkCore_FreeSession(0x1234), VI_SUCCESS);
  EXPECT_EQ(VkCore_FreeRepCapTable(0x1234), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(TakeError(VI_NULL).primary, 0) << "an unknown handle records nothing";
}

// Synthesised handles grow from the largest one in use and do not fill gaps. A gets 0xF0000001 and
// B 0xF0000002; after A closes, C gets 0xF0000003 although 0xF0000001 is free again.
TEST_F(SessionTest, SimulatedHandlesAreSynthesisedAboveAllInUse) {
  // Held by pointer so that reset() can close this session halfway through the test, while the
  // second one stays open and keeps the largest handle.
  auto first = std::make_unique<SimSession>("SIM::A");
  auto second = std::make_unique<SimSession>("SIM::B");
  EXPECT_EQ(first->vi(), 0xF0000001u);
  EXPECT_EQ(second->vi(), 0xF0000002u);
  first.reset();
  SimSession third("SIM::C");
  EXPECT_EQ(third.vi(), 0xF0000003u) << "largest handle in use + 1";
  ViSession closed = 0xF0000001u;
  // The output pointer may be null when just the status is wanted; several tests here use that as
  // a plain validity probe of a handle.
  EXPECT_EQ(VkCore_GetSession(closed, nullptr), VK_ERROR_INVALID_SESSION);
}

TEST_F(SessionTest, RecordTakesTheResourceNameCutAndItsOwnTableCopy) {
  // 100 characters is longer than the 63 the descriptor keeps, so the cut is exercised and not
  // just the copy.
  std::string longName(100, 'r');
  SimSession sim(longName.c_str());
  ASSERT_EQ(sim.status(), VI_SUCCESS);
  VkCoreSession *s = sim.record();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->handle, sim.vi());
  EXPECT_EQ(s->rmSession, sim.vi()) << "a simulated session is its own resource manager";
  EXPECT_EQ(std::string(s->resourceDescriptor), std::string(63, 'r'));
  // The expected count is computed from both sources, so adding an inherent attribute or a row to
  // kRows needs no change here.
  EXPECT_EQ(s->attrCount, VkCore_InherentAttributeCount + static_cast<ViInt32>(std::size(kRows)));
  EXPECT_EQ(s->interfaceKind, VK_INTF_LAN_INSTR);
  // Each attribute must own value storage. The loop asserts instead of expecting because the
  // string check further down reads through such a pointer.
  for (ViInt32 i = 0; i < s->attrCount; ++i) ASSERT_NE(s->attrs[i].value, nullptr) << i;
  VkCoreAttribute *text = VkCoreInt_LookupAttribute(s, kTextWithDefault);
  ASSERT_NE(text, nullptr);
  // Index 8 has to stay the position of the kTextWithDefault row in kRows. Compared with the
  // address of some other row, this check would pass without testing anything.
  EXPECT_NE(text, &kRows[8]) << "the session works on a copy";
  // The default text determines the size of the buffer but is not copied into it: capacity 7
  // stands for six characters plus the terminator, yet the value still reads as empty.
  EXPECT_EQ(text->capacity, 7) << "length of the default text + 1";
  EXPECT_STREQ(static_cast<char *>(text->value), "") << "storage starts zero-filled";
  // By the same rule a capacity of 1 is room for the terminator alone.
  EXPECT_EQ(VkCoreInt_LookupAttribute(s, VK_ATTR_DRIVER_PREFIX)->capacity, 1);
}

// Fills the table completely, checks how the next creation is refused, then frees one entry and
// checks that its slot is taken again.
TEST_F(SessionTest, FiftyFirstSessionIsRefusedAndFreedSlotIsReused) {
  std::vector<std::unique_ptr<SimSession>> open;
  for (int i = 0; i < VK_MAX_SESSIONS; ++i) {
    // Each session gets its own name, SIM::0 upwards, and the vector keeps them open; a session
    // that went out of scope would give its slot back and the table would never fill.
    open.push_back(std::make_unique<SimSession>(("SIM::" + std::to_string(i)).c_str(), false));
    ASSERT_EQ(open.back()->status(), VI_SUCCESS) << i;
  }
  // A non-zero start value shows that a refused creation sets the handle to 0.
  ViSession refused = 77;
  std::vector<const VkCoreAttribute *> list = AttributeList();
  // The three flags after the list size select simulation, reuse and an external session. Reuse is
  // off here, so a new slot is needed.
  EXPECT_EQ(VkCore_CreateSession("SIM::X", list.data(), static_cast<ViInt32>(list.size()), VI_TRUE, VI_FALSE,
                                 VI_FALSE, &refused),
            VK_ERROR_MAX_SESSIONS);
  EXPECT_EQ(refused, 0u);
  // No session was created that could hold the error, so it is recorded under VI_NULL and has to
  // be fetched from there.
  ErrorInfo e = TakeError(VI_NULL);
  EXPECT_EQ(e.primary, VK_ERROR_MAX_SESSIONS);
  EXPECT_EQ(e.elaboration,
            "Maximum number of sessions (50) reached. Make sure you are closing the opened sessions. Alternatively, "
            "use the InitWithOptions optionString parameter to enter 'ReuseSession = 1'");
  EXPECT_EQ(TakeError(VI_NULL).primary, 0) << "reading clears";

  // The other 49 sessions stay open, so index 7 is the one place where the next session can go.
  open[7].reset();
  SimSession again("SIM::AGAIN", false);
  ASSERT_EQ(again.status(), VI_SUCCESS);
  EXPECT_EQ(again.record()->slot, 7) << "the lowest empty slot";
}

TEST_F(SessionTest, ReuseMatchesTheResourceNameExactly) {
  SimSession first("TCPIP::zrm::INSTR", false, AttributeList(), true);
  ASSERT_EQ(first.status(), VI_SUCCESS);
  // Kept to compare addresses later: equal handles alone would not prove that the existing record
  // was handed back.
  VkCoreSession *record = first.record();
  std::vector<const VkCoreAttribute *> list = AttributeList();
  ViSession same = 0;
  ASSERT_EQ(VkCore_CreateSession("TCPIP::zrm::INSTR", list.data(), static_cast<ViInt32>(list.size()), VI_TRUE,
                                 VI_TRUE, VI_FALSE, &same),
            VI_SUCCESS);
  EXPECT_EQ(same, first.vi());
  EXPECT_EQ(SessionOf(same), record);
  // Differs from the first name only in the case of zrm, and asks for reuse too, so a comparison
  // that ignores case would wrongly join the two.
  SimSession other("TCPIP::ZRM::INSTR", false, AttributeList(), true);
  ASSERT_EQ(other.status(), VI_SUCCESS);
  EXPECT_NE(other.vi(), first.vi()) << "letter case matters";
  // Only one record holds the first resource: a fresh session elsewhere gets the next handle.
  SimSession next("SIM::NEXT", false);
  // Handles follow the largest in use, so a hidden extra record left by the reuse call would show
  // up here as a gap.
  EXPECT_EQ(next.vi(), other.vi() + 1);
}

// The descriptor keeps 63 characters, but reuse compares the whole name: a
// long name finds its own session again, and a name that is only its first
// 63 characters is another resource.
TEST_F(SessionTest, ReuseComparesTheWholeNameNotTheCutDescriptor) {
  // The name is 7 + 70 + 7 = 84 characters long. Its first 63 are TCPIP:: and 56 times h, which is
  // exactly what the descriptor of the first session keeps.
  const std::string longName = "TCPIP::" + std::string(70, 'h') + "::INSTR";
  const std::string cut = longName.substr(0, 63);
  SimSession first(longName.c_str(), false, AttributeList(), true);
  ASSERT_EQ(first.status(), VI_SUCCESS);
  EXPECT_EQ(std::string(first.record()->resourceDescriptor), cut);
  std::vector<const VkCoreAttribute *> list = AttributeList();
  ViSession same = 0;
  ASSERT_EQ(VkCore_CreateSession(longName.c_str(), list.data(), static_cast<ViInt32>(list.size()), VI_TRUE, VI_TRUE,
                                 VI_FALSE, &same),
            VI_SUCCESS);
  EXPECT_EQ(same, first.vi()) << "the same long name is the same resource";
  // This name equals the stored descriptor of the first session character for character, so a
  // reuse search through the descriptors would return the wrong session.
  SimSession other(cut.c_str(), false, AttributeList(), true);
  ASSERT_EQ(other.status(), VI_SUCCESS);
  EXPECT_NE(other.vi(), first.vi()) << "the first 63 characters name another resource";
}

// The counterpart of the reuse tests: without the reuse argument an equal name joins nothing, and
// both sessions stay open side by side.
TEST_F(SessionTest, WithoutReuseTheSameResourceOpensAnotherSession) {
  SimSession first("SIM::SAME", false);
  SimSession second("SIM::SAME", false);
  EXPECT_NE(first.vi(), second.vi());
}

TEST_F(SessionTest, ChecksAnswerTrueForAnUnknownHandleAndBeforeTheReferencesExist) {
  // With no valid session to ask, the answer is true, so checking is kept on rather than silently
  // skipped.
  EXPECT_TRUE(VkCore_Simulating(0));
  EXPECT_TRUE(VkCore_RangeChecking(0));
  EXPECT_TRUE(VkCore_StatusChecking(0x42));
  SimSession sim;
  EXPECT_TRUE(VkCore_RangeChecking(sim.vi()));
  // Until this call the record has no references to its check attributes and the answer is the
  // fixed true. From here on the stored values decide, which is why Simulating turns false
  // although nothing was set.
  sim.AttachReferences();
  EXPECT_FALSE(VkCore_Simulating(sim.vi())) << "the storage starts zero-filled";
  sim.SetBoolean(VK_ATTR_SIMULATE, VI_TRUE);
  // Range checking is set opposite to the other two, so a function that reads a neighbour's
  // attribute gives a wrong answer.
  sim.SetBoolean(VK_ATTR_RANGE_CHECK, VI_FALSE);
  sim.SetBoolean(VK_ATTR_QUERY_INSTRUMENT_STATUS, VI_TRUE);
  EXPECT_TRUE(VkCore_Simulating(sim.vi()));
  EXPECT_FALSE(VkCore_RangeChecking(sim.vi()));
  EXPECT_TRUE(VkCore_StatusChecking(sim.vi()));
}

// Walks one session through the life of its table: built, refused a second time, replaced under
// reuse, freed, and built again with no entries.
TEST_F(SessionTest, RepCapTableIsBuiltOnceWithoutReuse) {
  SimSession sim;
  ASSERT_EQ(sim.status(), VI_SUCCESS);
  VkCoreSession *s = sim.record();
  EXPECT_EQ(s->repCapCount, 6);
  ViInt32 channels = 0;
  // The 4 is the size in bytes of the ViInt32 destination. Building the table also writes its
  // entry count to the Channel Count attribute, so the two numbers must agree.
  VkCore_CopyAttributeValue(VkCoreInt_LookupAttribute(s, VK_ATTR_CHANNEL_COUNT), &channels, 4);
  EXPECT_EQ(channels, 6);
  EXPECT_STREQ(s->repCaps[2].name, "Index");
  EXPECT_NE(s->repCaps[2].selectors, QxRepCaps[2].selectors) << "texts are duplicated";

  // An existing table is not replaced unless the session is marked for reuse, and the refusal
  // carries no elaboration text.
  EXPECT_EQ(VkCore_BuildRepCapTable(sim.vi(), QxRepCaps, QxRepCapCount), VK_ERROR_REPCAP_TABLE_EXISTS);
  ErrorInfo e = TakeError(sim.vi());
  EXPECT_EQ(e.primary, VK_ERROR_REPCAP_TABLE_EXISTS);
  EXPECT_EQ(e.elaboration, "");

  // Written straight into the record, since only this flag differs from the refused call. The
  // second build then replaces the table, and the count and Channel Count both drop from 6 to 2.
  s->reuseSession = VI_TRUE;
  EXPECT_EQ(VkCore_BuildRepCapTable(sim.vi(), QxRepCaps, 2), VI_SUCCESS);
  EXPECT_EQ(s->repCapCount, 2);
  VkCore_CopyAttributeValue(VkCoreInt_LookupAttribute(s, VK_ATTR_CHANNEL_COUNT), &channels, 4);
  EXPECT_EQ(channels, 2);

  EXPECT_EQ(VkCore_FreeRepCapTable(sim.vi()), VI_SUCCESS);
  EXPECT_EQ(s->repCaps, nullptr);
  EXPECT_EQ(s->repCapCount, 0);
  // With reuse off again the build still succeeds, because the refusal depends on a table being
  // present and not on one having been built before.
  s->reuseSession = VI_FALSE;
  EXPECT_EQ(VkCore_BuildRepCapTable(sim.vi(), QxRepCaps, 0), VI_SUCCESS);
  EXPECT_EQ(s->repCaps, nullptr) << "a count of 0 leaves no table";
}

TEST_F(SessionTest, LockingIsANoOpWhileOff) {
  SimSession sim;
  EXPECT_EQ(VkCore_LockSession(sim.vi()), VI_SUCCESS);
  // The mutex is created when a lock is first taken with locking switched on, so a session that
  // never uses locking has none.
  EXPECT_EQ(sim.record()->lock, nullptr);
  EXPECT_EQ(VkCore_UnlockSession(sim.vi()), VI_SUCCESS);
}

TEST_F(SessionTest, LockingTwiceAndUnlockingTwiceLeavesTheLockFree) {
  SimSession sim;
  // Switching the field on directly is enough; the lock call looks at it each time.
  sim.record()->multiThreadLocking = VI_TRUE;
  {
    VkSessionLock outer(sim.vi());
    ASSERT_EQ(outer.status(), VI_SUCCESS);
    // The same thread locks again without blocking because the mutex is recursive. Both guards
    // unlock at the end of the block, inner first.
    VkSessionLock inner(sim.vi());
    ASSERT_EQ(inner.status(), VI_SUCCESS);
    EXPECT_NE(sim.record()->lock, nullptr);
  }
  ViStatus other = -1;
  // The probe needs another thread: a recursive mutex would let this one in again even if an
  // unlock had been lost.
  std::thread t([&] {
    other = VkCore_LockSession(sim.vi());
    VkCore_UnlockSession(sim.vi());
  });
  t.join();
  EXPECT_EQ(other, VI_SUCCESS);
}

// An unlock must match a lock that this thread really took. Releasing a std::recursive_mutex the
// caller does not own is undefined behaviour, so the call has to notice and do nothing.
TEST_F(SessionTest, UnlockByAThreadThatHoldsNothingChangesNothing) {
  SimSession sim;
  VkCoreSession *s = sim.record();
  ASSERT_EQ(VkCore_LockSession(sim.vi()), VI_SUCCESS);  // locking still off: nothing held
  s->multiThreadLocking = VI_TRUE;                      // switched on inside the call
  EXPECT_EQ(VkCore_UnlockSession(sim.vi()), VI_SUCCESS);
  // The two flags fix the order: the owner reports that it holds the lock, this thread runs its
  // checks, and only then may the owner let go.
  std::atomic<bool> holding{false}, release{false};
  std::thread owner([&] {
    VkCore_LockSession(sim.vi());
    holding = true;
    while (!release) std::this_thread::yield();
    VkCore_UnlockSession(sim.vi());
  });
  while (!holding) std::this_thread::yield();
  EXPECT_EQ(VkCore_UnlockSession(sim.vi()), VI_SUCCESS) << "not ours to release";
  EXPECT_FALSE(s->lock == nullptr);
  std::recursive_mutex *m = s->lock;
  // try_lock from this thread tells the cases apart: had the unlock above released the owner's
  // hold, it would succeed.
  EXPECT_FALSE(m->try_lock()) << "still held by the other thread";
  // Must come before join(), because the owner spins until it sees this flag.
  release = true;
  owner.join();
  ASSERT_TRUE(m->try_lock());
  m->unlock();
}

TEST_F(SessionTest, AThreadWaitingForAClosedSessionGetsInvalidHandle) {
  auto sim = std::make_unique<SimSession>();
  ViSession vi = sim->vi();
  sim->record()->multiThreadLocking = VI_TRUE;
  ASSERT_EQ(VkCore_LockSession(vi), VI_SUCCESS);
  std::atomic<bool> started{false};
  // Needs no atomic: it is written by the waiter and read only after join().
  ViStatus waited = 0;
  std::thread waiter([&] {
    // Set before the lock call, so the waiter may be blocked already or just about to call when
    // the session is freed. The invalid handle is the required answer in both cases.
    started = true;
    waited = VkCore_LockSession(vi);
    VkCore_UnlockSession(vi);
  });
  while (!started) std::this_thread::yield();
  sim.reset();  // frees the session, releasing the lock this thread held
  waiter.join();
  EXPECT_EQ(waited, VK_ERROR_INVALID_SESSION);
  // Locking must still work for a session opened afterwards.
  SimSession next;
  next.record()->multiThreadLocking = VI_TRUE;
  EXPECT_EQ(VkCore_LockSession(next.vi()), VI_SUCCESS);
  EXPECT_EQ(VkCore_UnlockSession(next.vi()), VI_SUCCESS);
}

// A session freed while another thread is inside a call on it (locking off)
// stays alive until that call unlocks: a failed inner lock of the call does
// not release the outer one's hold, and no new session gets its handle
// meanwhile, so the call cannot reach another session under it.
TEST_F(SessionTest, ARecordFreedDuringACallLivesUntilTheCallUnlocks) {
  auto sim = std::make_unique<SimSession>("SIM::PINNED");
  const ViSession vi = sim->vi();
  // A raw pointer kept past the close on purpose, so that the calling thread can read the record
  // itself and not go through the handle.
  const VkCoreSession *record = sim->record();
  std::atomic<bool> inCall{false}, freed{false};
  ViStatus outer = -1, inner = -1;
  ViUInt32 seen = 0;
  std::thread call([&] {
    outer = VkCore_LockSession(vi);
    inCall = true;
    while (!freed) std::this_thread::yield();
    // The session has been freed by now, so this lock fails; the unlock after it belongs to the
    // failed lock and must not give up the outer hold, or the read of record->handle would touch
    // freed memory.
    inner = VkCore_LockSession(vi);
    VkCore_UnlockSession(vi);
    seen = record->handle;  // the record is still there (AddressSanitizer checks)
    VkCore_UnlockSession(vi);
  });
  while (!inCall) std::this_thread::yield();
  sim.reset();
  EXPECT_EQ(VkCore_GetSession(vi, nullptr), VK_ERROR_INVALID_SESSION) << "the handle is invalid at once";
  // With no other session open, counting from the largest handle in use would give vi again, so
  // the handle pinned by the call must still be taken into account.
  SimSession next("SIM::NEXT");
  EXPECT_NE(next.vi(), vi) << "a handle still held by a call is not given out again";
  freed = true;
  call.join();
  EXPECT_EQ(outer, VI_SUCCESS);
  EXPECT_EQ(inner, VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(seen, vi);
}

TEST_F(SessionTest, EmptyOrMissingAttributeListGivesAnEmptyTable) {
  ViSession vi = 0;
  // A null name and a null list are both accepted, and the session then has no attributes, not
  // even the inherent ones.
  ASSERT_EQ(VkCore_CreateSession(nullptr, nullptr, 0, VI_TRUE, VI_FALSE, VI_FALSE, &vi), VI_SUCCESS);
  VkCoreAttribute *attr = nullptr;
  EXPECT_EQ(VkCore_FindAttribute(vi, VK_ATTR_SIMULATE, &attr), VK_ERROR_INVALID_ATTRIBUTE);
  // Building the table stores its size in Channel Count, so it fails on a session without that
  // attribute.
  EXPECT_EQ(VkCore_BuildRepCapTable(vi, QxRepCaps, QxRepCapCount), VK_ERROR_INVALID_ATTRIBUTE)
      << "Channel Count must exist";
  EXPECT_EQ(VkCore_FreeSession(vi), VI_SUCCESS);
  EXPECT_EQ(VkCore_CreateSession("x", nullptr, 0, VI_TRUE, VI_FALSE, VI_FALSE, nullptr), VK_ERROR_NULL_POINTER);
}

TEST_F(SessionTest, SimulatedExternalSessionKeepsTheCallersHandle) {
  std::vector<const VkCoreAttribute *> list = AttributeList();
  // For an external session the handle argument is also an input: the caller's value goes in and
  // comes back unchanged.
  ViSession vi = 0x1234;
  ASSERT_EQ(VkCore_CreateSession("EXT::1", list.data(), (ViInt32)list.size(), VI_TRUE, VI_TRUE, VI_TRUE, &vi),
            VI_SUCCESS);
  EXPECT_EQ(vi, 0x1234u);
  EXPECT_EQ(SessionOf(vi)->rmSession, 0x1234u) << "in simulation the handle is its own resource manager";
  EXPECT_TRUE(SessionOf(vi)->useExternalSession);
  // The name EXT::1 finds the existing record, which moves from handle 0x1234 to 0x5678. The old
  // handle is invalid from then on.
  ViSession again = 0x5678;
  ASSERT_EQ(VkCore_CreateSession("EXT::1", list.data(), (ViInt32)list.size(), VI_TRUE, VI_TRUE, VI_TRUE, &again),
            VI_SUCCESS);
  EXPECT_EQ(again, 0x5678u) << "a reused record takes the caller's new session";
  EXPECT_EQ(VkCore_GetSession(0x1234, nullptr), VK_ERROR_INVALID_SESSION);
  EXPECT_EQ(VkCore_GetSession(0x5678, nullptr), VI_SUCCESS);
  // Zero is no usable external handle. It is refused before the record is touched, and the next
  // call shows the same without reuse.
  ViSession zero = 0;
  EXPECT_EQ(VkCore_CreateSession("EXT::1", list.data(), (ViInt32)list.size(), VI_TRUE, VI_TRUE, VI_TRUE, &zero),
            VI_ERROR_INV_OBJECT);
  EXPECT_EQ(zero, 0u);
  EXPECT_EQ(TakeError(VI_NULL).elaboration, "The externally entered VISA session is invalid. Session value: 0 (0x0).");
  EXPECT_EQ(VkCore_GetSession(0x5678, nullptr), VI_SUCCESS) << "a refused reuse leaves the record alone";
  EXPECT_EQ(VkCore_CreateSession("EXT::2", list.data(), (ViInt32)list.size(), VI_TRUE, VI_FALSE, VI_TRUE, &zero),
            VI_ERROR_INV_OBJECT);
  // No SimSession owns this handle, so the test frees it itself.
  VkCore_FreeSession(0x5678);
}

// The settings' defaults, as a new record has them and as every start writes
// them again before the driver's start parameters (which the driver passes
// with the same values) and the option string.
struct SettingDefault {
  // Name, reader and expected value of one setting. The reader widens to long, so settings of
  // different types fit in one table.
  const char *name;
  long (*get)(const VkCoreSession &);
  long expected;
};

// Builds the row from the field name, so a failure prints the very field. The lambda captures
// nothing and therefore converts to the plain function pointer.
#define QX_SETTING(field, value) {#field, [](const VkCoreSession &s) { return static_cast<long>(s.field); }, value}
// A setting added to the session record is not covered until it gets a row here.
const SettingDefault kSettingDefaults[] = {
    QX_SETTING(multiThreadLocking, VI_FALSE),
    QX_SETTING(clearDeviceAtStart, VI_TRUE),
    QX_SETTING(opcWaitMode, VK_OPC_STB_POLLING),
    QX_SETTING(optionChecking, VI_TRUE),
    QX_SETTING(exactModelMatching, VI_FALSE),
    QX_SETTING(fastSweep, 0),
    QX_SETTING(selfTestTimeout, 600000),
    QX_SETTING(readDelay, 0),
    QX_SETTING(writeDelay, 0),
    QX_SETTING(ioSegmentSize, 100000),
    QX_SETTING(viReadStbVisaTimeout, 0),
    QX_SETTING(sendOpcQueryInCheckStatus, VI_FALSE),
    QX_SETTING(autoSystemErrorQuery, VI_FALSE),
    QX_SETTING(binaryRealFormat, 0),
    QX_SETTING(binaryIntegerFormat, 0),
    QX_SETTING(smartEnumMatching, VI_TRUE),
    QX_SETTING(reportAttrDataTypeMismatch, VI_FALSE),
    QX_SETTING(recogniseScalarNumberBinFormat, VI_TRUE),
    QX_SETTING(stbQueryFirst, VI_TRUE),
    QX_SETTING(assureResponseEndWithLf, VI_FALSE),
    QX_SETTING(allowK0Override, VI_TRUE),
};
#undef QX_SETTING

TEST_F(SessionTest, NewRecordAndStartedSessionHaveTheSameDefaults) {
  SimSession created;
  ASSERT_EQ(created.status(), VI_SUCCESS);
  ViSession vi = 0;
  // Simulate=1 is the only option given, so the listed settings keep whatever the start writes
  // into them.
  ASSERT_EQ(quenrix_InitWithOptions(const_cast<ViChar *>("SIM::DEFAULTS"), VI_FALSE, VI_FALSE,
                                    const_cast<ViChar *>("Simulate=1"), &vi),
            VI_SUCCESS);
  const VkCoreSession *started = SessionOf(vi);
  ASSERT_NE(started, nullptr);
  for (const SettingDefault &d : kSettingDefaults) {
    EXPECT_EQ(d.get(*created.record()), d.expected) << d.name << " of a new record";
    EXPECT_EQ(d.get(*started), d.expected) << d.name << " after the start";
  }
  EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
}

TEST_F(SessionTest, ClosingWhileHoldingTheLockLeavesTheSlotLockFree) {
  ViSession vi = 0;
  ViInt32 slot = -1;
  {
    auto sim = std::make_unique<SimSession>();
    // Copied out because the handle is still needed after the session object is gone.
    vi = sim->vi();
    slot = sim->record()->slot;
    sim->record()->multiThreadLocking = VI_TRUE;
    VkSessionLock lock(vi);  // the close export's shape: lock, free, unlock on the way out
    ASSERT_EQ(lock.status(), VI_SUCCESS);
    sim.reset();
  }
  SimSession next;
  // The check below means something only if the new session sits in the slot that was closed under
  // the lock.
  ASSERT_EQ(next.record()->slot, slot);
  next.record()->multiThreadLocking = VI_TRUE;
  ViStatus other = -1;
  std::thread t([&] {
    other = VkCore_LockSession(next.vi());
    VkCore_UnlockSession(next.vi());
  });
  t.join();
  EXPECT_EQ(other, VI_SUCCESS);
}

}  // namespace
}  // namespace frametest
