/*
 * quenrix: instrument driver for the RF application of ZRM-family radio
 * testers. Public C interface.
 *
 * Every function returns a ViStatus: 0 success, negative error, positive
 * warning. After a failure, quenrix_GetError gives the full report.
 * Usable from C99 and C++.
 */
#ifndef QUENRIX_H
#define QUENRIX_H

#include "quenrix_vitypes.h"

#if defined(_WIN32)
#if defined(QUENRIX_BUILDING)
#define QUENRIX_API __declspec(dllexport)
#else
#define QUENRIX_API __declspec(dllimport)
#endif
#else
#define QUENRIX_API __attribute__((visibility("default")))
#endif

/* Every export is declared with this one macro. */
#define QUENRIX_EXPORT(ret) QUENRIX_API ret _VI_FUNC

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Driver status codes
 * ---------------------------------------------------------------------- */
#define QUENRIX_ERROR_INVALID_PARAMETER ((ViStatus)0xBFFC000F)
#define QUENRIX_ERROR_INVALID_VALUE ((ViStatus)0xBFFC0010)
#define QUENRIX_ERROR_INVALID_TYPE ((ViStatus)0xBFFC0014)
#define QUENRIX_ERROR_INSTRUMENT_STATUS ((ViStatus)0xBFFC0101)
#define QUENRIX_ERROR_MAX_SESSIONS ((ViStatus)0xBFFC006D)
#define QUENRIX_ERROR_ALLOCATION ((ViStatus)0xBFFC006E)
#define QUENRIX_ERROR_INVALID_SESSION ((ViStatus)0xBFFC1190)

/* ------------------------------------------------------------------------
 * Attribute identifiers
 * ---------------------------------------------------------------------- */
/* Driver properties every session has; set and read with the attribute
   accessors (repeatedCapabilityName "" or VI_NULL). */
#define QUENRIX_ATTR_RANGE_CHECK 1050002UL                       /* ViBoolean, read-write */
#define QUENRIX_ATTR_QUERY_INSTRUMENT_STATUS 1050003UL           /* ViBoolean, read-write */
#define QUENRIX_ATTR_SIMULATE 1050005UL                          /* ViBoolean, read-write */
#define QUENRIX_ATTR_DRIVER_DESCRIPTION 1050514UL                /* text, read-only */
#define QUENRIX_ATTR_DRIVER_PREFIX 1050302UL                     /* text, read-only */
#define QUENRIX_ATTR_DRIVER_LOCATOR 1050303UL                    /* text, read-only */
#define QUENRIX_ATTR_DRIVER_VENDOR 1050513UL                     /* text, read-only */
#define QUENRIX_ATTR_DRIVER_REVISION 1050551UL                   /* text, read-only */
#define QUENRIX_ATTR_CLASS_SPECIFICATION_MAJOR_VERSION 1050515UL /* ViInt32, read-only */
#define QUENRIX_ATTR_CLASS_SPECIFICATION_MINOR_VERSION 1050516UL /* ViInt32, read-only */
#define QUENRIX_ATTR_SUPPORTED_INSTRUMENT_MODELS 1050327UL       /* text, read-only */
#define QUENRIX_ATTR_CLASS_GROUP_CAPABILITIES 1050401UL          /* text, read-only */
#define QUENRIX_ATTR_FUNCTION_CAPABILITIES 1050402UL             /* text, read-only */
#define QUENRIX_ATTR_CHANNEL_COUNT 1050203UL                     /* ViInt32, read-only */
#define QUENRIX_ATTR_DRIVER_SETUP 1050007UL                      /* text, read-only */
#define QUENRIX_ATTR_INSTRUMENT_MANUFACTURER 1050511UL           /* text, read-only */
#define QUENRIX_ATTR_INSTRUMENT_MODEL 1050512UL                  /* text, read-only */
#define QUENRIX_ATTR_INSTRUMENT_FIRMWARE_REVISION 1050510UL      /* text, read-only */
#define QUENRIX_ATTR_OPTIONS_LIST 1050591UL                      /* text, read-only */
#define QUENRIX_ATTR_RESOURCE_DESCRIPTOR 1050304UL               /* text, read-only */
#define QUENRIX_ATTR_LOGICAL_NAME 1050305UL                      /* text, read-only */
#define QUENRIX_ATTR_PRIMARY_ERROR 1050101UL                     /* ViInt32, read-write */
#define QUENRIX_ATTR_SECONDARY_ERROR 1050102UL                   /* ViInt32, read-write */
#define QUENRIX_ATTR_ERROR_ELABORATION 1050103UL                 /* text, read-write */
#define QUENRIX_ATTR_DRIVER_MAJOR_VERSION 1050503UL              /* ViInt32, read-only */
#define QUENRIX_ATTR_DRIVER_MINOR_VERSION 1050504UL              /* ViInt32, read-only */
#define QUENRIX_ATTR_DRIVER_MINOR_MINOR_VERSION 1050590UL        /* ViInt32, read-only */
#define QUENRIX_ATTR_CLASS_MAJOR_VERSION 1050505UL               /* ViInt32, read-only */
#define QUENRIX_ATTR_CLASS_MINOR_VERSION 1050506UL               /* ViInt32, read-only */
#define QUENRIX_ATTR_ENGINE_MAJOR_VERSION 1050501UL              /* ViInt32, read-only */
#define QUENRIX_ATTR_ENGINE_MINOR_VERSION 1050502UL              /* ViInt32, read-only */
#define QUENRIX_ATTR_ENGINE_REVISION 1050553UL                   /* text, read-only */
#define QUENRIX_ATTR_OPERATION_COMPLETE_OPC_TIMEOUT 1051001UL    /* ViInt32 ms, read-write */
#define QUENRIX_ATTR_SYSTEM_VERSION 1150161UL    /* text, read-only: "SYST:VERSion?" */
#define QUENRIX_ATTR_SYSTEM_ERROR 1150162UL      /* text, read-only: the next error-queue entry */
#define QUENRIX_ATTR_SYSTEM_ALL_ERRORS 1150163UL /* text, read-only: every error-queue entry */
#define QUENRIX_ATTR_SYSTEM_PRESET 1150164UL     /* event, write-only: instrument preset */
#define QUENRIX_ATTR_ID_QUERY_RESPONSE 1150165UL /* text, read-only: the "*IDN?" answer */
/* Generator RF, IQ and dual tone; analyzer front-end and scenarios. The
   repeatedCapabilityName selects the instance ("i1".."i32") and, where
   noted, the dual-tone source ("s1", "s2") or the IQ result ("Level",
   "PEP", "Crest"), comma-separated, e.g. "i1,s2". */
#define QUENRIX_ATTR_GENERATOR_STATE 1150001UL                        /* ViBoolean, write-only */
#define QUENRIX_ATTR_QUERY_GENERATOR_STATE 1150002UL                  /* ViInt32, read-only */
#define QUENRIX_ATTR_GENERATOR_OUTPUT_CONNECTOR 1150003UL             /* ViInt32, read-write */
#define QUENRIX_ATTR_GENERATOR_EXTERNAL_ATTENUTATION 1150004UL        /* ViReal64, read-write */
#define QUENRIX_ATTR_GENERATOR_FREQUENCY 1150005UL                    /* ViReal64, read-write */
#define QUENRIX_ATTR_GENERATOR_BASE_LEVEL 1150006UL                   /* ViReal64, read-write */
#define QUENRIX_ATTR_GENERATOR_PEAK_ENVELOPE_POWER 1150007UL          /* ViReal64, read-only */
#define QUENRIX_ATTR_GENERATOR_DIGITAL_GAIN 1150008UL                 /* ViReal64, read-write */
#define QUENRIX_ATTR_DIGITAL_IQ_SAMPLE_RATE 1150177UL                 /* ViReal64, read-write */
#define QUENRIX_ATTR_DIGITAL_IQ_TRANSFER_MODE 1150178UL               /* ViInt32, read-write */
#define QUENRIX_ATTR_DIGITAL_IQ_SIGNAL_VALUES 1150179UL               /* ViReal64, read-only, IQ result */
#define QUENRIX_ATTR_BASEBAND_MODE 1150009UL                          /* ViInt32, read-write */
#define QUENRIX_ATTR_DUAL_TONE_FREQUENCY 1150010UL                    /* ViReal64, read-write, source */
#define QUENRIX_ATTR_DUAL_TONE_RATIO 1150011UL                        /* ViReal64, read-write */
#define QUENRIX_ATTR_DUAL_TONE_LEVEL 1150012UL                        /* ViReal64, read-only, source */
#define QUENRIX_ATTR_ANALYZER_SCENARIO 1150051UL                      /* ViInt32, read-write */
#define QUENRIX_ATTR_ANALYZER_DISPLAYED_MEASUREMENT 1150231UL         /* ViInt32, read-write */
#define QUENRIX_ATTR_ANALYZER_EXPECTED_NOMINAL_POWER 1150052UL        /* ViReal64, read-write */
#define QUENRIX_ATTR_ANALYZER_USER_MARGIN 1150053UL                   /* ViReal64, read-write */
#define QUENRIX_ATTR_ANALYZER_CENTER_FREQUENCY 1150054UL              /* ViReal64, read-write */
#define QUENRIX_ATTR_ANALYZER_MIXER_LEVEL_OFFSET 1150055UL            /* ViReal64, read-write */
#define QUENRIX_ATTR_ANALYZER_FREQUENCY_OFFSET 1150221UL              /* ViReal64, read-write */
#define QUENRIX_ATTR_INPUT_CONNECTOR 1150056UL                        /* ViInt32, read-write */
#define QUENRIX_ATTR_INPUT_EXTERNAL_ATTENUTATION 1150057UL            /* ViReal64, read-write */
#define QUENRIX_ATTR_ANALYZER_COMBINED_SIGNAL_PATH_SCENARIO 1150058UL /* text, read-write */
#define QUENRIX_ATTR_MEASURE_PROTOCOL_SCENARIO 1150059UL              /* event, write-only */
/* Generator list mode */
#define QUENRIX_ATTR_LIST_MODE_STATE 1150013UL                    /* ViBoolean, read-write */
#define QUENRIX_ATTR_LIST_MODE_LIST_LENGTH 1150014UL              /* ViInt32, read-only */
#define QUENRIX_ATTR_LIST_MODE_ACTIVE_LIST_INDEX 1150219UL        /* ViInt32, read-only */
#define QUENRIX_ATTR_LIST_MODE_START 1150015UL                    /* ViInt32, read-write */
#define QUENRIX_ATTR_LIST_MODE_STOP 1150016UL                     /* ViInt32, read-write */
#define QUENRIX_ATTR_SET_LIST_STEP_FREQUENCY 1150017UL            /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_LIST_STEP_FREQUENCY 1150018UL            /* ViReal64, read-only */
#define QUENRIX_ATTR_SET_LIST_STEP_LEVEL 1150019UL                /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_LIST_STEP_LEVEL 1150020UL                /* ViReal64, read-only */
#define QUENRIX_ATTR_SET_LIST_STEP_DIGITAL_GAIN 1150021UL         /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_LIST_STEP_DIGITAL_GAIN 1150022UL         /* ViReal64, read-only */
#define QUENRIX_ATTR_SET_LIST_STEP_DWELL_TIME 1150023UL           /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_LIST_STEP_DWELL_TIME 1150024UL           /* ViReal64, read-only */
#define QUENRIX_ATTR_SET_LIST_STEP_MODULATION 1150025UL           /* ViBoolean, write-only */
#define QUENRIX_ATTR_GET_LIST_STEP_MODULATION 1150026UL           /* ViBoolean, read-only */
#define QUENRIX_ATTR_LIST_MODE_SECOND_START_INDEX 1150027UL       /* ViInt32, read-write */
#define QUENRIX_ATTR_LIST_MODE_REPETITION 1150028UL               /* ViInt32, read-write */
#define QUENRIX_ATTR_LIST_MODE_INCREMENT_MODE 1150029UL           /* text, read-write */
#define QUENRIX_ATTR_LIST_MODE_ZIZI_CONNECTOR_SET 1150232UL       /* ViInt32, read-write */
#define QUENRIX_ATTR_LIST_MODE_INITIAL_TRIGGER_CONDITION 1150030UL/* text, read-write */
#define QUENRIX_ATTR_LIST_MODE_SINGLE_CYCLE 1150031UL             /* event, write-only */
#define QUENRIX_ATTR_LIST_MODE_CYCLING 1150220UL                  /* event, write-only */
#define QUENRIX_ATTR_LIST_MODE_RESTART 1150032UL                  /* event, write-only */
/* Power measurement. The repeatedCapabilityName selects the instance
   ("i1".."i32") and, for the list-step attributes, the step ("x0".."x1999"),
   comma-separated, e.g. "i1,x5". */
#define QUENRIX_ATTR_POWER_MEASUREMENT_STEP_LENGTH 1150060UL                          /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_MEASUREMENT_LENGTH 1150061UL                   /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_REPETITION_MODE 1150062UL                      /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_COUNT 1150063UL                                /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_PREDEFINED_SET 1150238UL                       /* text, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_FILTER_TYPE 1150064UL                          /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_GAUSS_BANDWIDTH 1150065UL                      /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_BANDPASS_BANDWIDTH 1150066UL                   /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TIMEOUT 1150166UL                              /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_ZIZI_CONNECTOR_MODE 1150239UL                  /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_SOURCE 1150067UL                       /* text, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_SLOPE 1150068UL                        /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_THRESHOLD 1150069UL                    /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_OFFSET 1150070UL                       /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_TIMEOUT 1150071UL                      /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_TIMEOUT_ENABLED 1150222UL              /* ViBoolean, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_MODE 1150072UL                         /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_GAP 1150073UL                          /* ViReal64, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_TRIGGER_TX_INCREMENT_TIMING 1150218UL          /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_MODE_STATE 1150074UL                      /* ViBoolean, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_RESULTS_COUNT 1150075UL                   /* ViInt32, read-only */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_START 1150076UL                           /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_STOP 1150077UL                            /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_TX_INCREMENT_TIMING 1150223UL             /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_IQ_DATA_CAPTURE 1150172UL                 /* ViBoolean, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_MAGNITUDE_UNIT 1150173UL                  /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_PARAMETER_SET_MODE 1150174UL                   /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_PARAMETER_SETS_CATALOG 1150224UL               /* text, read-only */
#define QUENRIX_ATTR_SET_POWER_MEASUREMENT_LIST_STEP_FREQUENCY 1150078UL              /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_POWER_MEASUREMENT_LIST_STEP_FREQUENCY 1150079UL              /* ViReal64, read-only */
#define QUENRIX_ATTR_SET_POWER_MEASUREMENT_LIST_STEP_EXPECTED_NOMINAL_POWER 1150080UL /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_POWER_MEASUREMENT_LIST_STEP_EXPECTED_NOMINAL_POWER 1150081UL /* ViReal64, read-only */
#define QUENRIX_ATTR_POWER_MEASUREMENT_LIST_LENGTH 1150082UL                          /* ViInt32, read-only */
#define QUENRIX_ATTR_POWER_MEASUREMENT_RESULT_MODE 1150184UL                          /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_MEASUREMENT_INIT 1150083UL                                 /* event, write-only */
#define QUENRIX_ATTR_POWER_MEASUREMENT_ABORT 1150084UL                                /* event, write-only */
#define QUENRIX_ATTR_POWER_MEASUREMENT_STOP 1150085UL                                 /* event, write-only */

/* ------------------------------------------------------------------------
 * Initialisation and close
 * ---------------------------------------------------------------------- */
/* Opens a session on resourceName (e.g. "TCPIP::192.0.2.10::5025::SOCKET" or
   "TCPIP::192.0.2.10::INSTR"); idQuery 1 checks the identification, resetDevice 1
   resets the instrument. Stores the session through instrumentHandle. */
QUENRIX_EXPORT(ViStatus) quenrix_init(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                      ViSession *instrumentHandle);
/* quenrix_init with an option string of comma-separated "key=value" tokens, for
   instance "Simulate=1" or "QueryInstrStatus=0, OpcWaitMode=OpcQuery". */
QUENRIX_EXPORT(ViStatus) quenrix_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                                 ViString optionString, ViSession *instrumentHandle);
/* Ends the session and closes its VISA session. */
QUENRIX_EXPORT(ViStatus) quenrix_close(ViSession instrumentHandle);
/* Resets the instrument ("*RST") and the driver's settings to their defaults. */
QUENRIX_EXPORT(ViStatus) quenrix_reset(ViSession instrumentHandle);
/* Clears the instrument's status reporting and error queue. */
QUENRIX_EXPORT(ViStatus) quenrix_ClearStatus(ViSession instrumentHandle);

/* ------------------------------------------------------------------------
 * Utility functions
 * ---------------------------------------------------------------------- */
/* Time limit of operation-complete waits, in milliseconds. */
QUENRIX_EXPORT(ViStatus) quenrix_SetTimeout(ViSession instrumentHandle, ViInt32 timeout);
QUENRIX_EXPORT(ViStatus) quenrix_GetTimeout(ViSession instrumentHandle, ViInt32 *timeout);
/* VISA I/O time-out of the session, in milliseconds (no effect in simulation). */
QUENRIX_EXPORT(ViStatus) quenrix_SetVISATimeout(ViSession instrumentHandle, ViUInt32 visaTimeout);
QUENRIX_EXPORT(ViStatus) quenrix_GetVISATimeout(ViSession instrumentHandle, ViUInt32 *visaTimeout);
/* Switches the instrument status check after each call on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_SetCheckStatus(ViSession instrumentHandle, ViBoolean state);
/* Switches the instrument model and option checks of attributes on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_setCheckOption(ViSession instrumentHandle, ViBoolean optionChecking);
/* Option, range and status checking in one call. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureErrorChecking(ViSession instrumentHandle, ViBoolean optionChecking,
                                                        ViBoolean rangeChecking, ViBoolean statusChecking);
/* On: an instrument error reported by the status check brings the error queue's
   texts into the error report. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAutoSystemErrQuery(ViSession instrumentHandle, ViBoolean autoSystErrQuery);
/* On: calls on this session from several threads are serialised. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureMultiThreadLocking(ViSession instrumentHandle,
                                                             ViBoolean multiThreadLocking);
/* Clears the recorded error of the session (and the process-wide one). */
QUENRIX_EXPORT(ViStatus) quenrix_ClearError(ViSession instrumentHandle);
/* Reads the instrument's error queue: the first error code and the messages.
   errorMessage must hold 1024 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_error_query(ViSession instrumentHandle, ViInt32 *errorCode, ViChar errorMessage[]);
/* The text of a status code; works with instrumentHandle VI_NULL.
   errorMessage must hold 256 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_error_message(ViSession instrumentHandle, ViStatus errorCode, ViChar errorMessage[]);
/* The full report of the last error (codes, texts, elaboration), then clears it.
   With instrumentHandle VI_NULL: the process-wide error, e.g. of a failed start.
   description receives at most bufferSize - 1 characters and a terminator. */
QUENRIX_EXPORT(ViStatus) quenrix_GetError(ViSession instrumentHandle, ViStatus *code, ViInt32 bufferSize,
                                          ViChar description[]);
/* Every entry of the instrument's error queue, as text of at most bufferSize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_ErrorList(ViSession instrumentHandle, ViInt32 bufferSize, ViChar errors[]);
/* The instrument's SCPI version, as text of at most length - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_SystemVersion(ViSession instrumentHandle, ViInt32 length, ViChar systemVersion[]);
/* The "*IDN?" answer; returnedValues (may be VI_NULL) receives its length in the buffer. */
QUENRIX_EXPORT(ViStatus) quenrix_IDQueryResponse(ViSession instrumentHandle, ViInt32 bufferSize,
                                                 ViChar idQueryResponse[], ViInt32 *returnedValues);
/* Driver revision and instrument firmware revision; each buffer must hold 256 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_revision_query(ViSession instrumentHandle, ViChar instrumentDriverRevision[],
                                                ViChar firmwareRevision[]);
/* Runs the instrument's self-test ("*TST?"); 0 means passed.
   selfTestMessage must hold 48 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_self_test(ViSession instrumentHandle, ViInt16 *selfTestResult,
                                           ViChar selfTestMessage[]);
/* The text of a measurement's reliability indicator; 0 means the results are valid.
   reliabilityMessage must hold 128 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_ReliabilityIndicator(ViSession instrumentHandle, ViInt32 reliabilityCode,
                                                      ViChar reliabilityMessage[]);

/* Raw SCPI. */
/* Sends one command as it is; no status check follows. */
QUENRIX_EXPORT(ViStatus) quenrix_WriteInstrData(ViSession instrumentHandle, ViString writeBuffer);
/* Sends a query and reads the answer as a boolean, integer or real number. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryViBoolean(ViSession instrumentHandle, ViString command, ViBoolean *value);
QUENRIX_EXPORT(ViStatus) quenrix_QueryViInt32(ViSession instrumentHandle, ViString command, ViInt32 *value);
QUENRIX_EXPORT(ViStatus) quenrix_QueryViReal64(ViSession instrumentHandle, ViString command, ViReal64 *value);
/* Sends a query and copies the answer into value, cut to bufferSize - 1 characters;
   returns 0 when it fits, otherwise the buffer size the whole answer needs. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryViString(ViSession instrumentHandle, ViString command, ViInt32 bufferSize,
                                               ViChar value[]);
/* Asks "*OPC?" and returns its answer. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryOPC(ViSession instrumentHandle, ViInt32 *opc);
/* Sends "*WAI". */
QUENRIX_EXPORT(ViStatus) quenrix_ProcessAllPreviousCommands(ViSession instrumentHandle);
/* Presets the instrument ("SYST:PRES"). */
QUENRIX_EXPORT(ViStatus) quenrix_Preset(ViSession instrumentHandle);
/* Sends a command and waits for operation complete; timeout in ms, 0: the OPC time-out. */
QUENRIX_EXPORT(ViStatus) quenrix_WriteCommandWithOPCSync(ViSession instrumentHandle, ViString writeBuffer,
                                                         ViUInt32 timeout);
/* Sends a query, waits for operation complete and copies the answer into readBuffer,
   cut to bufferSize - 1 characters; numBytesRead (may be VI_NULL) receives its full length. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryWithOPCSync(ViSession instrumentHandle, ViString writeBuffer, ViUInt32 timeout,
                                                  ViInt32 bufferSize, ViChar readBuffer[], ViUInt32 *numBytesRead);
/* Copies the local file source into the instrument's mass memory as destination. */
QUENRIX_EXPORT(ViStatus) quenrix_WriteFromFileToInstrument(ViSession instrumentHandle, ViString source,
                                                           ViString destination);
/* Copies the instrument file source into the local file destination (overwritten). */
QUENRIX_EXPORT(ViStatus) quenrix_ReadToFileFromInstrument(ViSession instrumentHandle, ViString source,
                                                          ViString destination);

/* Attributes by identifier. repeatedCapabilityName selects the instance etc.
   ("i1", "i1,s2"); "" or VI_NULL for attributes without one. */
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViAttr attributeID, ViInt32 attributeValue);
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViReal64 attributeValue);
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViString attributeValue);
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                       ViAttr attributeID, ViBoolean attributeValue);
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViAttr attributeID, ViInt32 *attributeValue);
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViReal64 *attributeValue);
/* attributeValue receives at most bufferSize - 1 characters and a terminator. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViInt32 bufferSize,
                                                      ViChar attributeValue[]);
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                       ViAttr attributeID, ViBoolean *attributeValue);

/* Repeated capabilities of an attribute. */
/* The name at 0-based index of the repeated capability repcapNameID that attributeID uses. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeRepCapName(ViSession instrumentHandle, ViAttr attributeID,
                                                        ViString repcapNameID, ViInt32 index, ViInt32 bufferSize,
                                                        ViChar repcapname[]);
/* The names of the repeated capabilities attributeID uses; bufferSize 1..64. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeRepeatedCapabilityIds(ViSession instrumentHandle, ViAttr attributeID,
                                                                   ViInt32 bufferSize,
                                                                   ViChar repeatedCapabilityId_s[]);
/* The selector names of the repeated capability repeatedCapabilityId of attributeID; bufferSize 1..64. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeRepeatedCapabilityIdNames(ViSession instrumentHandle,
                                                                       ViAttr attributeID,
                                                                       ViString repeatedCapabilityId,
                                                                       ViInt32 bufferSize,
                                                                       ViChar repeatedCapabilityIdName_s[]);

/* ------------------------------------------------------------------------
 * Generator and routing
 * ---------------------------------------------------------------------- */
/* Analyzer RF front-end and scenarios. `instance` is the measurement
   instance, 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzer(ViSession instrumentHandle, ViInt32 instance,
                                                   ViReal64 expectedNominalPower, ViReal64 margin,
                                                   ViReal64 centerFrequency);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerCombinedSignalPathScenario(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViString master);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerDisplay(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 measurement);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerExternalAttenuation(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViReal64 externalAttenuation);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerFrequencyOffset(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViReal64 frequencyOffset);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalzyerMixerLevelOffset(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViReal64 mixerLevelOffset);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerMeasureProtocolScenario(ViSession instrumentHandle,
                                                                          ViInt32 instance);
/* rxConnector 0..69 (RF1C, RF2C, RF3C, RF4C, RFAC, RFBC, R11..R18, R21..R28,
   R31..R38, RA1..RA8, RB1..RB8, RC1..RC8, RD1..RD8, R41..R48);
   rfConverter 0..3 (RX1..RX4). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerStandAloneScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 rxConnector, ViInt32 rfConverter);
/* rxConnector 1..102, rxConverter 1..40 (IRX1..IRX4, RX1..RX4, ...). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerMeasureIQInScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 rxConnector, ViInt32 rxConverter);
QUENRIX_EXPORT(ViStatus) quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(ViSession instrumentHandle,
                                                                                ViInt32 instance, ViInt32 arraySize,
                                                                                ViChar catalog[]);
/* scenario 0 SAL, 1 CSP, 2 MAPR; the connector and converter as the indices
   of quenrix_ConfigureAnalyzerStandAloneScenario. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryAnalyzerScenario(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 *scenario, ViChar controller[], ViInt32 *rxConnector,
                                                       ViInt32 *rfConverter);

/* Generator RF output, IQ, dual tone and routing. `instance` is the
   generator instance, 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorState(ViSession instrumentHandle, ViInt32 instance,
                                                         ViBoolean state);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorFrequencyLevel(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViReal64 frequency, ViReal64 level);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorDigitalGain(ViSession instrumentHandle, ViInt32 instance,
                                                               ViReal64 digitalGain);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorExternalAttenuation(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViReal64 externalAttenuation);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorIQSampleRate(ViSession instrumentHandle, ViInt32 instance,
                                                                ViReal64 sampleRate);
/* mode 0 ENAB, 1 REQ */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorIQTransferMode(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 mode);
/* mode 0 continuous wave, 1 dual tone, 2 ARB, 3 list mode */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 mode);
/* source 1..2 */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorDualToneSignal(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 source, ViReal64 frequency, ViReal64 ratio);
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorDualToneOutputLevel(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 source, ViReal64 *outputLevel);
/* resultType 0 level, 1 PEP, 2 crest factor */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorIQSignalValues(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 resultType, ViReal64 *value);
/* txConnector 0..56 (RF1C, RF2C, RF3C, RF4C, RFAC, RFBC, RF1O, RF2O, RF3O,
   RFAO, IQ2O, IQ4O, IQ6O, IQ8O, R118, R218, R318, RA18, R214, R258, RB14,
   R11..R18, R21..R28, R31..R38, RA1..RA8, RB1..RB4). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorConnectors(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 txConnector, ViBoolean state);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorAllConnectors(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 txConnector, ViInt32 arraySize,
                                                                 ViBoolean state[]);
/* rfConverter / txConverter 0..7 (TX1..TX4, ITX1..ITX4) */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorStandAloneScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 txConnector, ViInt32 rfConverter);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorIQOutScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 txConnector, ViInt32 txConverter);
/* scenario 0 SAL, 1 CSP, 2 MAPR; -1 for a field the instrument reports as
   not available. `master` receives the controlling application's name. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorSignalRouting(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 *scenario, ViChar master[], ViInt32 *txConnector,
                                                             ViInt32 *rfConverter);
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorReliability(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 messageBufferSize, ViInt32 *reliability,
                                                           ViChar reliabilityMessage[], ViChar additionalInfo[]);

/* ------------------------------------------------------------------------
 * Measurements
 * ---------------------------------------------------------------------- */
/* Measurement control, status and trigger-source catalogs of every measurement. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasInit(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasAbort(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasStop(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasInit(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasAbort(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasStop(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasInit(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasAbort(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasStop(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasInit(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasAbort(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasStop(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasInit(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasAbort(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasStop(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorInit(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorAbort(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorStop(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasAbort(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasStop(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasClear(ViSession instrumentHandle, ViInt32 instance);
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 *mainState, ViInt32 *syncState,
                                                           ViInt32 *resourcesState);
QUENRIX_EXPORT(ViStatus) quenrix_QuerySpectrumMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
QUENRIX_EXPORT(ViStatus) quenrix_QueryFFTMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 *mainState, ViInt32 *syncState,
                                                           ViInt32 *resourcesState);
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQvsSlotMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQRecorderMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrSensorStatus(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 *mainState, ViInt32 *syncState,
                                                      ViInt32 *resourcesState);
QUENRIX_EXPORT(ViStatus) quenrix_QueryPathlossMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
QUENRIX_EXPORT(ViStatus) quenrix_QuerySpectrumMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
QUENRIX_EXPORT(ViStatus) quenrix_QueryFFTMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQvsSlotMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQRecorderMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);

/* Power measurement configuration. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameters(ViSession instrumentHandle, ViInt32 instance,
                                                            ViReal64 measurementLength, ViReal64 stepLength);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasPredefinedSet(ViSession instrumentHandle, ViInt32 instance,
    ViString predefinedSet);
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasPredefinedSetsCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 repetition, ViInt32 statisticCount);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasFilter(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 filterType, ViReal64 bandwidth);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTimeout(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 timeout);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasResultMode(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 mode);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTrigger(ViSession instrumentHandle, ViInt32 instance,
                                                         ViString source, ViInt32 slope, ViReal64 threshold,
                                                         ViReal64 offset, ViInt32 mode, ViReal64 triggerTimeout);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePowerMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean state);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTriggerGap(ViSession instrumentHandle, ViInt32 instance,
                                                            ViReal64 gap);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTriggerTXIncrementTiming(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 txIncrementTiming);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterSetMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 parameterSet);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasSingleParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 parameterList, ViInt32 filterType, ViReal64 bandwidth, ViReal64 stepLength, ViReal64 measurementLength,
    ViReal64 offset);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, const ViInt32 filterType[], const ViReal64 stepLength[], const ViReal64 measurementLength[],
    const ViReal64 offset[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterBandwidth(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 filterType, const ViReal64 bandwidth[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterPredefinedSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 parameterSet, ViString predefinedSet);
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasParameterPredefinedSetsCatalog(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 arraySize, ViChar catalog[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListRange(ViSession instrumentHandle, ViInt32 instance,
                                                           ViBoolean state, ViInt32 startIndex, ViInt32 stopIndex);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasList(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 listLength, const ViReal64 frequencies[],
                                                      const ViReal64 expNomPower[]);
QUENRIX_EXPORT(ViStatus) quenrix_QueryPowerMeasurementListLength(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *listLength);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListTXIncrementTiming(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 timing);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIQDataCapture(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean captureIQData);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListMagnitudeUnit(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 magnitudeUnit);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIConnectorMode(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 ziziConnectorMode);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndex(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 listIndex, ViReal64 frequency,
                                                           ViReal64 expNominalPower);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIConnector(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 ziziConnector);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 arraySize, const ViInt32 ziziConnectors[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleIQDataEnable(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViBoolean iqdata);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIQDataEnable(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViBoolean iqdata[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleIndexRepetition(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 index, ViInt32 repetitions);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexRepetition(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViInt32 repetitions[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleRetrigger(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViBoolean retrigger);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListRetrigger(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViBoolean retrigger[]);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViInt32 parameterSet);
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViInt32 parameterSet[]);

/* Power measurement results. Arrays receive at most arraySize values; a
   positive result is the number of values the response held when it held more. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                              ViInt32 detectorType, ViInt32 arraySize, ViInt32 *reliability,
                                              ViReal64 power[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                             ViInt32 detectorType, ViInt32 arraySize, ViInt32 *reliability,
                                             ViReal64 power[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasListMode(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 resultType, ViInt32 detectorType, ViInt32 stepIndex,
                                                      ViInt32 *reliability, ViReal64 *power);
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                                     ViInt32 detectorType, ViInt32 stepIndex, ViInt32 *reliability,
                                                     ViReal64 *power);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasStandardDeviation(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 standardDeviation[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasStandardDeviation(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 standardDeviation[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasStandardDeviationListMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 stepIndex, ViInt32 *reliability, ViReal64 *standardDeviation);
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasStandardDeviationListMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 stepIndex, ViInt32 *reliability, ViReal64 *standardDeviation);
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasErrorCodes(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                                   ViInt32 detectorType, ViInt32 arraySize, ViInt32 errorCodes[],
                                                   ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_PowerMeasurementErrorCodesListMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 stepIndex, ViInt32 resultType, ViInt32 detectorType, ViInt32 *errorCode);
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasStandardDeviationErrorCodes(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 errorCodes[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasStandardDeviationErrorCodeListMode(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 stepIndex, ViInt32 *errorCode);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQData(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                    ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
                                                    ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasIQData(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                   ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
                                                   ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQDataParticular(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
    ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasIQDataParticular(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
    ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQDataBin(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                       ViInt32 arraySize, ViInt32 *reliability, ViInt32 iqdata[],
                                                       ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQDataBinParticular(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViInt32 iqdata[],
    ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasParameterSampleSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasParameterSampleSetParticular(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability,
    ViReal64 results[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasStatisticsTrace(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasCCDFPercentiles(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 percentiles[], ViInt32 *returnedValues);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasCCDFStatisticResults(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *reliability, ViReal64 *average, ViReal64 *maximum, ViReal64 *par, ViInt32 *index);
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasSampleStatisticCounters(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *reliability, ViReal64 *sampleCount, ViReal64 *sampleTime);

#ifdef __cplusplus
}
#endif

#endif /* QUENRIX_H */
