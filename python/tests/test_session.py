"""Sessions against the emulator in this process: attributes by name, errors,
warnings, arrays in and out, and the generic calls of every export."""

import array
import warnings

import pytest

import quenrix
from quenrix import Status


def measure_power(dut, steps=10):
    dut.ConfigureGeneratorStandAloneScenario(1, quenrix.TxConnector.RF1C, quenrix.TxConverter.TX1)
    dut.ConfigureAnalyzerStandAloneScenario(1, quenrix.RxConnector.RF1C, quenrix.RxConverter.RX1)
    dut.ConfigureGeneratorFrequencyLevel(1, 1.8e9, -20.0)
    dut.ConfigureAnalyzer(1, -20.0, 5.0, 1.8e9)
    dut.ConfigureGeneratorState(1, True)
    dut.ConfigurePwrMeasStatistics(1, quenrix.Repetition.SING, steps)
    dut.PwrMeasInit(1)


# (attribute as the caller names it, repeated capability, value, emulator setting or None, its text)
ROUND_TRIPS = [
    ("Generator Frequency", "i1", 2.4e9, "SOUR:MOLV:GEN1:RFS:FREQ", "2400000000"),
    ("generator_base_level", "i2", -33.5, "SOUR:MOLV:GEN2:RFS:LEV", "-33.5"),
    ("QUENRIX_ATTR_BASEBAND_MODE", "i1", quenrix.BasebandMode.DTON, "SOUR:MOLV:GEN1:BBM", "DTON"),
    (quenrix.Attribute.GENERATOR_FREQUENCY, "i3", 1.0e9, "SOUR:MOLV:GEN3:RFS:FREQ", "1000000000"),
    ("Range Check", "", False, None, None),
    ("OPERATION COMPLETE OPC TIMEOUT", "", 1234, None, None),
]


@pytest.mark.parametrize("name,repcap,value,setting,text", ROUND_TRIPS, ids=[str(c[0]) for c in ROUND_TRIPS])
def test_attribute_round_trip_by_name(emulator, dut, name, repcap, value, setting, text):
    dut.set(name, value, repcap)
    got = dut.get(name, repcap)
    assert got == value and type(got) is type(value if not isinstance(value, int) or isinstance(value, bool) else 1)
    if setting:
        assert emulator.setting(setting) == text


def test_text_and_event_attributes(emulator, dut):
    assert dut.get("Instrument Model") == "ZRM"
    assert dut.get("ID Query Response").startswith("Velmora,ZRM80,")
    emulator.clear_log()
    dut.set("System Preset")
    assert any(b"SYST:PRES" in entry[2] for entry in emulator.log() if entry[0] == "received")


def test_an_unknown_attribute_name_suggests_the_close_ones(dut):
    with pytest.raises(ValueError, match="GENERATOR_FREQUENCY"):
        dut.get("Generator Frequncy", "i1")
    with pytest.raises(ValueError, match="identifier 42"):
        dut.get(42)
    assert quenrix.attribute("generator frequency").id == 1150005
    assert quenrix.attribute(1150005).type == "ViReal64"


def test_a_refused_value_raises_error_with_status_text_and_report(dut):
    with pytest.raises(quenrix.Error) as caught:
        dut.ConfigureGeneratorFrequencyLevel(1, 1e12, -20.0)
    e = caught.value
    assert e.status == Status.QUENRIX_ERROR_INVALID_VALUE
    assert e.text == quenrix.api.error_message(0, e.status)
    assert "Error related to function parameter no. 3 - 'Frequency'." in e.report
    assert "0xBFFC0010" in str(e) and e.function == "quenrix_ConfigureGeneratorFrequencyLevel"


def test_an_instrument_error_carries_the_queue_in_the_report(emulator, dut):
    dut.ConfigureAutoSystemErrQuery(True)
    emulator.add_fault(quenrix.Fault.QUEUE_ERROR, header="SOUR:MOLV:GEN1:RFS:FREQ", error_code=-222,
                       text="Data out of range")
    with pytest.raises(quenrix.Error) as caught:
        dut.set("Generator Frequency", 2e9, "i1")
    assert caught.value.status == Status.QUENRIX_ERROR_INSTRUMENT_STATUS
    assert "Data out of range" in caught.value.report


def test_a_positive_status_is_a_warning_and_the_result_stays(dut):
    with pytest.warns(quenrix.QuenrixWarning) as caught:
        cut = dut.QueryViString("*IDN?", 8)
    assert cut == "Velmora"
    assert caught[0].message.status == len("Velmora,ZRM80,101234/042,4.0.200.12") + 1


def test_array_results_without_a_copy_loop(dut, array_kind):
    measure_power(dut)
    result = dut.FetchPwrMeas(1, quenrix.ResultType.CURRENT, quenrix.Detector.RMS, 1000)
    assert result.reliability == 0 and result.returnedValues == 10
    assert len(result.power) == 10
    assert all(-21 < p < -19 for p in result.power)
    if array_kind == "numpy":
        import numpy
        assert isinstance(result.power, numpy.ndarray) and result.power.dtype == numpy.float64
    else:
        assert isinstance(result.power, array.array) and result.power.typecode == "d"


def test_an_array_smaller_than_the_answer_warns_with_the_count(dut, array_kind):
    measure_power(dut)
    with pytest.warns(quenrix.QuenrixWarning) as caught:
        result = dut.FetchPwrMeas(1, quenrix.ResultType.CURRENT, quenrix.Detector.RMS, 3)
    assert caught[0].message.status == 10
    assert len(result.power) == 3


def input_lists(kind, values):
    if kind == "numpy":
        import numpy
        return numpy.array(values)
    if kind == "array":
        return array.array("d", values)
    return list(values)


@pytest.mark.parametrize("kind", ["list", "array", "numpy"])
def test_input_arrays_of_any_sequence(emulator, dut, kind):
    if kind == "numpy":
        pytest.importorskip("numpy")
    freqs = input_lists(kind, [1e9, 2e9, 3e9, 4e9])  # longer than listLength: the first three go
    emulator.clear_log()
    dut.ConfigureGeneratorList(1, 3, freqs, [-10.0, -20.0, -30.0], [0.0] * 3, [0.001] * 3, [False, True, False])
    received = [e[2] for e in emulator.log() if e[0] == "received"]
    assert b"SOUR:MOLV:GEN1:LIST:FREQ:ALL 1000000000,2000000000,3000000000\n" in received
    assert b"SOUR:MOLV:GEN1:LIST:MOD:ALL OFF,ON,OFF\n" in received


def test_an_input_array_shorter_than_its_count_is_refused_before_the_call(emulator, dut):
    emulator.clear_log()
    with pytest.raises(ValueError, match="levels has 2 values, the call reads 3"):
        dut.ConfigureGeneratorList(1, 3, [1e9] * 3, [-10.0, -20.0], [0.0] * 3, [0.001] * 3, [False] * 3)
    assert emulator.log() == []


# (call, arguments, keywords, message)
BAD_CALLS = [
    ("ConfigureGeneratorState", (1,), {}, "missing state"),
    ("ConfigureGeneratorState", (1, True, 3), {}, "takes 2 arguments"),
    ("ConfigureGeneratorState", (1,), {"stat": True}, "unexpected or repeated argument 'stat'"),
    ("ConfigureGeneratorState", (1, True), {"instance": 1}, "unexpected or repeated argument 'instance'"),
]


@pytest.mark.parametrize("name,args,kwargs,message", BAD_CALLS)
def test_arguments_are_checked_by_name(dut, name, args, kwargs, message):
    with pytest.raises(TypeError, match=message):
        getattr(dut, name)(*args, **kwargs)


def test_keywords_and_defaulted_text_sizes(dut):
    dut.ConfigureGeneratorState(instance=1, state=False)
    assert dut.GetAttributeViString("", quenrix.Attribute.INSTRUMENT_MODEL) == "ZRM"
    with pytest.warns(quenrix.QuenrixWarning):
        assert dut.IDQueryResponse(bufferSize=8).idQueryResponse == "Velmora"


def test_exports_without_a_session_and_unknown_ones(dut):
    with pytest.raises(AttributeError, match="takes no session"):
        dut.SetTraceCallback
    with pytest.raises(AttributeError, match="no export quenrix_NoSuchThing"):
        dut.NoSuchThing()
    assert quenrix.api.ReliabilityIndicator(0, 0)
    assert "quenrix_init" in quenrix.exports()


def test_a_closed_session_refuses_calls(emulator):
    dut = quenrix.open(emulator.resource)
    dut.close()
    dut.close()
    with pytest.raises(ValueError, match="closed"):
        dut.QueryViString("*IDN?")


def test_a_failed_open_reports_the_process_wide_error():
    with quenrix.Emulator() as emu:
        resource = emu.resource  # a port nobody listens on once it has stopped
    with pytest.raises(quenrix.Error) as caught:
        quenrix.open(resource)
    assert caught.value.status == Status.VI_ERROR_RSRC_NFOUND
    assert "VISA Open error" in caught.value.report


def test_simulation_needs_no_instrument():
    with quenrix.open("TCPIP::192.0.2.1::INSTR", options="Simulate=1") as dut:
        assert dut.get("Simulate") is True
        dut.ConfigureGeneratorFrequencyLevel(1, 1e9, -10.0)


def test_vxi11_to_the_emulator():
    with quenrix.Emulator(raw=False, vxi11=True) as emu:
        assert emu.resource == "TCPIP::127.0.0.1::INSTR"
        with quenrix.open(emu.resource) as dut:
            assert dut.QueryViString("*IDN?").startswith("Velmora,ZRM80")


def test_hislip_to_the_emulator():
    with quenrix.Emulator(raw=False) as emu:
        assert emu.hislip_resource.startswith("TCPIP::127.0.0.1::hislip0,")
        with quenrix.open(emu.hislip_resource) as dut:
            assert dut.QueryViString("*IDN?").startswith("Velmora,ZRM80")


def test_the_trace_callback_sees_the_io(dut):
    lines = []
    quenrix.api.SetTraceCallback(lambda user, session, line: lines.append(line.decode()), None)
    try:
        dut.QueryViString("*IDN?")
    finally:
        quenrix.api.SetTraceCallback(None, None)
    assert any("*IDN?" in line for line in lines)
    count = len(lines)
    dut.QueryViString("*IDN?")
    assert len(lines) == count


def test_files_go_to_the_instrument_and_back(tmp_path, dut):
    payload = bytes(range(256)) * 64 + b"\n\r\x00end"
    local = tmp_path / "sent.bin"
    local.write_bytes(payload)
    back = tmp_path / "back.bin"
    dut.WriteFromFileToInstrument(str(local), "sent.bin")
    dut.ReadToFileFromInstrument("sent.bin", str(back))
    assert back.read_bytes() == payload


def test_warnings_can_be_errors_by_the_usual_filter(dut):
    with warnings.catch_warnings():
        warnings.simplefilter("error", quenrix.QuenrixWarning)
        with pytest.raises(quenrix.QuenrixWarning):
            dut.QueryViString("*IDN?", 4)
