// Common commands (IEEE 488.2 10) and the SYSTem, FORMat and MMEMory nodes.
#include "emulator/device.h"
#include "emulator/scpi_errors.h"
#include "emulator/tree.h"

#include <iterator>

namespace qxemu {
namespace {

// Answers the common commands and the system, format and file-storage headers through small
// handlers that a constant table pairs with their headers. Handlers reach the device through the
// call, read or change its state there and leave their answer in the call. A return of 0 means
// done, kTreeWait means the call has to wait for running operations, and the file handler can also
// return an error code. Rows without a handler carry just their parameter kinds and a reset value.
// The table is checked at compile time and exported as one area at the end.
Device &Dev(TreeCall &call) { return call.Internal().device; }

int Identify(TreeCall &call) {
    call.AnswerRaw(Dev(call).Identity());
    return 0;
}

int Options(TreeCall &call) {
    call.AnswerRaw(Dev(call).OptionList());
    return 0;
}

int Reset(TreeCall &call) {
    Dev(call).Reset();
    return 0;
}

// No test runs: the answer is a fixed 0, which IEEE 488.2 defines as a passed self-test.
int SelfTest(TreeCall &call) {
    call.AnswerInt(0);
    return 0;
}

int ClearStatus(TreeCall &call) {
    Dev(call).ClearStatus();
    return 0;
}

// The row limits the parameter to 0..255, exactly what a uint8_t holds; widening that range would
// make the cast drop high bits.
int EventEnable(TreeCall &call) {
    Device &d = Dev(call);
    if (call.IsQuery()) call.AnswerInt(d.ese);
    else d.ese = static_cast<uint8_t>(call.Number(0));
    return 0;
}

int EventRegister(TreeCall &call) {
    Device &d = Dev(call);
    // The value has to be answered before the register is zeroed, or the query would report 0
    // every time.
    call.AnswerInt(d.esr);
    d.esr = 0;  // reading clears it (IEEE 488.2 11.5.1.2)
    return 0;
}

// The mask applies on storing, so *SRE 255 keeps 191 and a following *SRE? answers 191.
int ServiceEnable(TreeCall &call) {
    Device &d = Dev(call);
    if (call.IsQuery()) call.AnswerInt(d.sre);
    else d.sre = static_cast<uint8_t>(static_cast<int>(call.Number(0)) & 0xBF);  // bit 6 cannot be enabled
    return 0;
}

// The asking client is passed along, so the byte is worked out for that client and not for the
// device alone.
int StatusByte(TreeCall &call) {
    call.AnswerInt(Dev(call).StatusByte(&call.Internal().client));
    return 0;
}

// *OPC sets the event bit once every pending operation is done; *OPC?
// answers "1" only then.
int OperationComplete(TreeCall &call) {
    Device &d = Dev(call);
    if (!call.IsQuery()) {
        d.ArmOpc();
        return 0;
    }
    // No answer is written on this path; waitAll and kTreeWait together tell the caller that the
    // query is still pending.
    if (d.OperationsRunning()) {
        call.Internal().waitAll = true;
        return kTreeWait;
    }
    call.AnswerInt(1);
    return 0;
}

// Waits in the same way as *OPC? but leaves no answer; with nothing running it returns 0 at once.
int WaitToContinue(TreeCall &call) {
    if (Dev(call).OperationsRunning()) {
        call.Internal().waitAll = true;
        return kTreeWait;
    }
    return 0;
}

int Trigger(TreeCall &call) {
    ++Dev(call).triggers;
    return 0;
}

int NextError(TreeCall &call) {
    call.AnswerRaw(Dev(call).PopError());
    return 0;
}

int AllErrors(TreeCall &call) {
    call.AnswerRaw(Dev(call).AllErrors());
    return 0;
}

int ErrorCount(TreeCall &call) {
    call.AnswerInt(static_cast<long long>(Dev(call).ErrorCount()));
    return 0;
}

int Version(TreeCall &call) {
    call.AnswerRaw("1999.0");
    return 0;
}

// MMEM:DATA '<name>',<block> stores a file; MMEM:DATA? '<name>' answers it as a block.
int MassMemoryData(TreeCall &call) {
    Device &d = Dev(call);
    if (call.IsQuery()) {
        // The row describes the two parameters of the storing form, so the query counts its own:
        // none is a missing parameter, two are one too many.
        if (call.ParamCount() != 1) return call.ParamCount() == 0 ? kScpiMissingParameter : kScpiParameterNotAllowed;
        std::string data;
        int rc = d.Memory().Read(call.Param(0), &data);
        if (rc) return rc;
        call.AnswerBlock(data);
        return 0;
    }
    // Both elements are indexed without a count check, which relies on the row's two parameters
    // being present. The block is moved out of the call, so its content must not be used here
    // afterwards.
    std::vector<ParamValue> &params = call.Internal().params;
    return d.Memory().Write(params[0].plain, std::move(params[1].plain));
}

int MassMemoryCatalog(TreeCall &call) {
    for (const std::string &name : Dev(call).Memory().Names()) call.AnswerString(name);
    if (call.Internal().answer.empty()) call.AnswerString("");
    return 0;
}

// Rows that name no form and have a handler serve setting and query alike, except that *OPC, *ESE,
// *SRE and MMEMory:DATA tell the two apart themselves with IsQuery.
constexpr TreeRow kRows[] = {
    {.header = "*IDN", .form = TreeForm::Query, .handler = Identify},
    {.header = "*OPT", .form = TreeForm::Query, .handler = Options},
    {.header = "*RST", .form = TreeForm::Event, .handler = Reset},
    {.header = "*TST", .form = TreeForm::Query, .handler = SelfTest},
    {.header = "*CLS", .form = TreeForm::Event, .handler = ClearStatus},
    {.header = "*ESE", .params = {{.kind = TreeKind::Int, .min = 0, .max = 255}}, .handler = EventEnable},
    {.header = "*ESR", .form = TreeForm::Query, .handler = EventRegister},
    {.header = "*SRE", .params = {{.kind = TreeKind::Int, .min = 0, .max = 255}}, .handler = ServiceEnable},
    {.header = "*STB", .form = TreeForm::Query, .handler = StatusByte},
    {.header = "*OPC", .handler = OperationComplete},
    {.header = "*WAI", .form = TreeForm::Event, .handler = WaitToContinue},
    {.header = "*TRG", .form = TreeForm::Event, .handler = Trigger},
    {.header = "SYSTem:ERRor[:NEXT]", .form = TreeForm::Query, .handler = NextError},
    {.header = "SYSTem:ERRor:ALL", .form = TreeForm::Query, .handler = AllErrors},
    {.header = "SYSTem:ERRor:COUNt", .form = TreeForm::Query, .handler = ErrorCount},
    {.header = "SYSTem:VERSion", .form = TreeForm::Query, .handler = Version},
    {.header = "SYSTem:PRESet", .form = TreeForm::Event, .handler = Reset},
    {.header = "SYSTem:DISPlay:UPDate", .params = {{.kind = TreeKind::Bool}}, .rst = "ON"},
    {.header = "FORMat:BASE",
     .params = {{.kind = TreeKind::Mnemonic, .choices = "ASCii|DECimal|HEXadecimal|OCTal|BINary"},
                {.kind = TreeKind::Int, .min = 2, .max = 16}},
     .repeatLast = true, .rst = "ASC,10"},
    {.header = "FORMat[:DATA]",
     .params = {{.kind = TreeKind::Mnemonic, .choices = "ASCii|REAL|INTeger|PACKed"},
                {.kind = TreeKind::Int, .min = 0, .max = 64}},
     .repeatLast = true, .rst = "ASC"},
    {.header = "MMEMory:DATA", .params = {{.kind = TreeKind::String}, {.kind = TreeKind::Block}},
     .handler = MassMemoryData},
    {.header = "MMEMory:CATalog", .form = TreeForm::Query, .handler = MassMemoryCatalog},
};
static_assert(TreeRowsValid(kRows));

}  // namespace

// A const at namespace scope has internal linkage by default; extern lets other files link to this
// area although its rows stay private here.
extern const TreeArea kTreeSystem = {"system", kRows, std::size(kRows)};

}  // namespace qxemu
