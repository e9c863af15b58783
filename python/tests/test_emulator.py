"""The embedded emulator as users' tests drive it."""

import pytest

import quenrix


def test_log_holds_what_went_over_the_wire(emulator, dut):
    emulator.clear_log()
    dut.QueryViString("*IDN?")
    received = [e[2] for e in emulator.log() if e[0] == "received"]
    sent = [e[2] for e in emulator.log() if e[0] == "sent"]
    assert any(b"*IDN?" in r for r in received)
    assert any(s.startswith(b"Velmora,ZRM80") for s in sent)


def test_faults_script_the_instrument(emulator, dut):
    fault = emulator.add_fault(quenrix.Fault.ANSWER_TEXT, header="*IDN?", count=-1, text="Other,Model,1,2")
    assert dut.QueryViString("*IDN?") == "Other,Model,1,2"
    emulator.remove_fault(fault)
    assert dut.QueryViString("*IDN?").startswith("Velmora")
    emulator.add_fault(quenrix.Fault.NEVER_ANSWER, header="*IDN?")
    dut.SetVISATimeout(300)
    with pytest.raises(quenrix.Error) as caught:
        dut.QueryViString("*IDN?")
    assert caught.value.status == quenrix.Status.VI_ERROR_TMO
    emulator.clear_faults()


def test_options_reach_the_instrument():
    with quenrix.Emulator(identity="Acme,ZRM80,1,2.3", options="K22,B1") as emu:
        with quenrix.open(emu.resource, id_query=False) as dut:
            assert dut.QueryViString("*IDN?") == "Acme,ZRM80,1,2.3"
            assert dut.QueryViString("*OPT?") == "K22,B1"


def test_storage_folder_holds_uploaded_files(tmp_path):
    local = tmp_path / "local.txt"
    local.write_bytes(b"hello")
    store = tmp_path / "store"
    store.mkdir()
    with quenrix.Emulator(storage=str(store)) as emu, quenrix.open(emu.resource) as dut:
        dut.WriteFromFileToInstrument(str(local), "copy.txt")
    assert (store / "copy.txt").read_bytes() == b"hello"


def test_unknown_setting_and_stopped_emulator(emulator):
    assert emulator.setting("NO:SUCH:THING") == ""
    emulator.stop()
    emulator.stop()
    with pytest.raises(ValueError, match="stopped"):
        emulator.raw_port


def test_a_bad_station_option_says_why():
    with pytest.raises(quenrix.EmulatorError, match="did not start"):
        quenrix.Emulator(sensor="NOWHERE,99")
