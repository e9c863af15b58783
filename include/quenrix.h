/*
 * quenrix: instrument driver for the RF application of ZRM-family radio
 * testers. Public C interface, usable from C99 and C++.
 *
 * Every function returns a ViStatus: 0 success, negative error, positive
 * warning. After a failure, quenrix_GetError gives the full report.
 * Frequencies are in Hz, times in s (ms where a comment says so), levels in
 * dBm and level ratios in dB; a parameter or attribute that names a choice
 * takes a QUENRIX_VAL_... constant. docs/guide.md shows the typical workflow,
 * docs/conventions.md how the comments here are written.
 */
#ifndef QUENRIX_H
#define QUENRIX_H

#include "quenrix_vitypes.h"

/* On Windows a program using the DLL imports the functions; one that links
   the library's objects directly (its own tests do) defines QUENRIX_STATIC. */
#if defined(_WIN32)
#if defined(QUENRIX_BUILDING)
#define QUENRIX_API __declspec(dllexport)
#elif defined(QUENRIX_STATIC)
#define QUENRIX_API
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
 *
 * The codes the library itself returns, besides VISA's own (which pass
 * through unchanged) and the parameter errors VI_ERROR_PARAMETER1..8 that
 * name a refused parameter in the secondary error. quenrix_error_message
 * gives the text of any of them.
 * ---------------------------------------------------------------------- */
/* A parameter or option was refused; the secondary error names its position. */
#define QUENRIX_ERROR_INVALID_PARAMETER ((ViStatus)0xBFFC000F)
#define QUENRIX_ERROR_INVALID_VALUE ((ViStatus)0xBFFC0010)
#define QUENRIX_ERROR_NULL_POINTER ((ViStatus)0xBFFC0058)
/* Attributes */
#define QUENRIX_ERROR_INVALID_ATTRIBUTE ((ViStatus)0xBFFC000C)
#define QUENRIX_ERROR_ATTR_NOT_WRITABLE ((ViStatus)0xBFFC000D) /* read-only */
#define QUENRIX_ERROR_ATTR_NOT_READABLE ((ViStatus)0xBFFC000E) /* write-only */
#define QUENRIX_ERROR_INVALID_TYPE ((ViStatus)0xBFFC0014)
#define QUENRIX_ERROR_TYPES_DO_NOT_MATCH ((ViStatus)0xBFFC0015)
#define QUENRIX_ERROR_UNKNOWN_CHANNEL_NAME ((ViStatus)0xBFFC0020)
#define QUENRIX_ERROR_INDEX_IS_TOO_HIGH ((ViStatus)0xBFFC0051)
#define QUENRIX_ERROR_OPTION_NOT_PRESENT ((ViStatus)0xBFFC09F1)
#define QUENRIX_ERROR_MODEL_NOT_PRESENT ((ViStatus)0xBFFC09F2)
/* The instrument and its answers */
#define QUENRIX_ERROR_INSTRUMENT_STATUS ((ViStatus)0xBFFC0101) /* its error queue was not empty */
#define QUENRIX_ERROR_FAIL_ID_QUERY ((ViStatus)0xBFFC0011)
#define QUENRIX_ERROR_INV_RESPONSE ((ViStatus)0xBFFC0012)
#define QUENRIX_ERROR_UNEXPECTED_RESPONSE ((ViStatus)0xBFFC0059)
#define QUENRIX_ERROR_LENGTH_EXCEEDED ((ViStatus)0xBFFC006C)
#define QUENRIX_ERROR_CANNOT_RECOVER ((ViStatus)0xBFFC0000)
/* Files on the computer */
#define QUENRIX_ERROR_CANNOT_OPEN_FILE ((ViStatus)0xBFFC0102)
/* Sessions and resources */
#define QUENRIX_ERROR_MAX_SESSIONS ((ViStatus)0xBFFC006D)
#define QUENRIX_ERROR_ALLOCATION ((ViStatus)0xBFFC006E)
#define QUENRIX_ERROR_INVALID_SESSION ((ViStatus)0xBFFC1190)
/* The driver's own codes */
#define QUENRIX_ERROR_MAX_TIME_EXCEEDED ((ViStatus)0xBFFC2001)
#define QUENRIX_ERROR_RESPONSE_INCORRECT ((ViStatus)0xBFFC2002)
#define QUENRIX_ERROR_INCORRECT_STATE ((ViStatus)0xBFFC2003)
#define QUENRIX_ERROR_RELIABILITY_INDICATOR ((ViStatus)0xBFFC4004)
/* Warning of quenrix_ReliabilityIndicator for an indicator it does not know */
#define QUENRIX_WARN_STATUS_NOT_CHECKED ((ViStatus)0x3FFC006A)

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
#define QUENRIX_ATTR_MAXIMUM_RESPONSE_SIZE 1051002UL             /* ViInt32 bytes, read-write: the largest response read into memory */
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
/* Arbitrary waveform playback */
#define QUENRIX_ATTR_ARB_FILE 1150033UL                         /* text, read-write */
#define QUENRIX_ATTR_ARB_FILE_ABSOLUTE_PATH 1150233UL           /* text, read-only */
#define QUENRIX_ATTR_ARB_GET_FILE_WITH_ABS_PATH 1150230UL       /* text, read-only */
#define QUENRIX_ATTR_ARB_FREQUENCY_OFFSET 1150180UL             /* ViReal64, read-write */
#define QUENRIX_ATTR_ARB_FILE_DATE 1150034UL                    /* text, read-only */
#define QUENRIX_ATTR_ARB_FILE_CLOCK_RATE 1150035UL              /* ViInt32, read-only */
#define QUENRIX_ATTR_ARB_FILE_SAMPLES 1150036UL                 /* ViInt32, read-only */
#define QUENRIX_ATTR_ARB_FILE_LEVEL_OFFSET 1150037UL            /* ViReal64, read-only */
#define QUENRIX_ATTR_ARB_FILE_PEAK_OFFSET 1150038UL             /* ViReal64, read-only */
#define QUENRIX_ATTR_ARB_FILE_CRC_PROTECTION 1150181UL          /* ViInt32, read-only */
#define QUENRIX_ATTR_ARB_FILE_VERSION 1150039UL                 /* text, read-only */
#define QUENRIX_ATTR_ARB_FILE_OPTION 1150182UL                  /* text, read-only */
#define QUENRIX_ATTR_ARB_REPETITION_MODE 1150040UL              /* ViInt32, read-write */
#define QUENRIX_ATTR_ARB_CYCLES 1150041UL                       /* ViInt32, read-write */
#define QUENRIX_ATTR_ARB_ADDITIONAL_SAMPLES 1150042UL           /* ViInt32, read-write */
#define QUENRIX_ATTR_ARB_TRIGGER_STATE 1150043UL                /* ViBoolean, read-write */
#define QUENRIX_ATTR_ARB_TRIGGER_AUTOMATIC_DOWNLOAD 1150044UL   /* ViBoolean, read-write */
#define QUENRIX_ATTR_ARB_TRIGGER_SOURCE 1150234UL               /* text, read-write */
#define QUENRIX_ATTR_ARB_TRIGGER_SLOPE 1150229UL                /* ViInt32, read-write */
#define QUENRIX_ATTR_ARB_TRIGGER_DELAY 1150183UL                /* ViReal64, read-write */
#define QUENRIX_ATTR_ARB_TRIGGER_EXECUTE 1150045UL              /* event, write-only */
#define QUENRIX_ATTR_ARB_TRIGGER_MUTLISEGMENT_MODE 1150046UL    /* ViInt32, read-write */
#define QUENRIX_ATTR_ARB_TRIGGER_SEGMENT_EXECUTE 1150047UL      /* event, write-only */
#define QUENRIX_ATTR_ARB_USER_DEFINED_MARKER_CLEAR 1150235UL    /* event, write-only */
#define QUENRIX_ATTR_ARB_SEGMENT_NEXT 1150048UL                 /* ViInt32, read-only */
#define QUENRIX_ATTR_ARB_MULTISEGMENT_CLOCK_RATE 1150049UL      /* ViInt32, read-only */
#define QUENRIX_ATTR_ARB_MULTISEGMENT_DURATION 1150050UL        /* ViReal64, read-only */
/* Sequencer: its control and waveform pool, then its list. The
   repeatedCapabilityName selects the instance ("i1".."i32") and, for the
   waveform marker delay, the marker ("WM1".."WM4"), comma-separated, e.g.
   "i1,WM2". */
#define QUENRIX_ATTR_SEQUENCER_ZIZI_CONNECTOR 1150240UL                        /* ViInt32, read-write */
#define QUENRIX_ATTR_SEQUENCE_REPETITION 1150241UL                             /* ViInt32, read-write */
#define QUENRIX_ATTR_SEQUENCER_STATE 1150242UL                                 /* ViBoolean, read-write */
#define QUENRIX_ATTR_QUERY_SEQUENCER_STATE 1150243UL                           /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_SIGNAL 1150244UL                                /* ViBoolean, read-only */
#define QUENRIX_ATTR_SEQUENCER_INDEX 1150245UL                                 /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_USED_OPTIONS 1150246UL                          /* text, read-only */
#define QUENRIX_ATTR_SEQUENCER_ADD_ARB_FILE 1150248UL                          /* text, write-only */
#define QUENRIX_ATTR_SEQUENCER_CLEAR_ARB_POOL 1150249UL                        /* event, write-only */
#define QUENRIX_ATTR_SEQUENCER_DOWNLOAD_TO_ARB_RAM 1150250UL                   /* event, write-only */
#define QUENRIX_ATTR_SEQUENCER_ARB_FILE_POOL_VALID 1150251UL                   /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_ARB_FILE_POOL_DOWNLOADED 1150252UL              /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_ARB_RAM_REQUIRED 1150253UL                      /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_RAM_TOTAL 1150254UL                             /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_MAXIMUM_INDEX 1150255UL                         /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_TRIGGER_MANUALLY 1150275UL                      /* event, write-only */
#define QUENRIX_ATTR_SEQUENCER_MEASUREMENT_FOR_TRIGGERING 1150276UL            /* text, read-write */
#define QUENRIX_ATTR_SEQUENCER_SOURCE_FOR_TRIGGERING 1150277UL                 /* text, read-write */
#define QUENRIX_ATTR_SEQUENCER_TRIGGER_TIMEOUT 1150278UL                       /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_RESTART_MARKER_DELAY 1150285UL                  /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_WAVEFORM_MARKER_DELAY 1150286UL                 /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_CURRENT_INDEX 1150256UL                    /* ViInt32, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_INSERT 1150257UL                     /* ViInt32, write-only */
#define QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_DELETE 1150258UL                     /* ViInt32, write-only */
#define QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_MOVE_UP 1150259UL                    /* ViInt32, write-only */
#define QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_MOVE_DOWN 1150260UL                  /* ViInt32, write-only */
#define QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_CLEAR 1150261UL                      /* event, write-only */
#define QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_MAX_INDEX 1150262UL                  /* ViInt32, read-only */
#define QUENRIX_ATTR_SEQUENCER_LIST_CREATE_NEW_ENTRIES 1150284UL               /* ViInt32, write-only */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_START_INDEX 1150263UL              /* ViInt32, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_RANGE 1150264UL                    /* ViInt32, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_FREQUENCY_KEEP 1150265UL           /* ViBoolean, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_FREQUENCY_START_VALUE 1150266UL    /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_FREQUENCY_INCREMENT 1150267UL      /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_DIGITAL_GAIN_START_VALUE 1150268UL /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_DIGITAL_GAIN_INCREMENT 1150269UL   /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_DIGITAL_GAIN_KEEP 1150270UL        /* ViBoolean, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_LEVEL_KEEP 1150271UL               /* ViBoolean, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_LEVEL_START_VALUE 1150272UL        /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_LEVEL_INCREMENT 1150273UL          /* ViReal64, read-write */
#define QUENRIX_ATTR_SEQUENCER_LIST_FILLING_APPLY 1150274UL                    /* event, write-only */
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
/* Spectrum measurement. The repeatedCapabilityName selects the instance
   ("i1".."i32"). Frequencies in Hz, times in s, the threshold in dB. */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_REPETITION_MODE 1150185UL          /* ViInt32, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_STATISTIC_COUNT 1150186UL          /* ViInt32, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TIMEOUT 1150187UL                  /* ViInt32, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_AVERAGING_MODE 1150188UL           /* ViInt32, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_START 1150189UL          /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_STOP 1150190UL           /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_CENTER 1150191UL         /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SPAN 1150192UL           /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SPAN_MODE 1150193UL      /* ViInt32, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_LAST_SPAN 1150194UL      /* event, write-only */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SWEEP_RBW_AUTO 1150195UL /* ViBoolean, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SWEEP_RBW 1150196UL      /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SWEEP_VBW_AUTO 1150197UL /* ViBoolean, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SWEEP_VBW 1150198UL      /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SWEEP_SWT_AUTO 1150199UL /* ViBoolean, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SWEEP_SWT 1150200UL      /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_RBW_TYPE 1150201UL       /* ViInt32, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_GAUSS_RBW 1150202UL      /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_BAND_RBW 1150203UL       /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_VBW_AUTO 1150204UL       /* ViBoolean, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_VBW 1150205UL            /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ZERO_SPAN_SWT 1150206UL            /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_SOURCE 1150207UL           /* text, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_SLOPE 1150208UL            /* ViInt32, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_THRESHOLD 1150209UL        /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_OFFSET 1150210UL           /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_TIMEOUT 1150211UL          /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_TIMEOUT_ENABLED 1150225UL  /* ViBoolean, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_MIN_GAP 1150212UL          /* ViReal64, read-write */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_INIT 1150213UL                     /* event, write-only */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_ABORT 1150214UL                    /* event, write-only */
#define QUENRIX_ATTR_SPECTRUM_MEASUREMENT_STOP 1150215UL                     /* event, write-only */
/* IQ versus slot measurement. The repeatedCapabilityName selects the
   instance ("i1".."i32") and, for the list-step attributes, the step
   ("x0".."x1999"), comma-separated, e.g. "i1,x5". */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_STEP_LENGTH 1150086UL                          /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_MEASUREMENT_LENGTH 1150087UL                   /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_FREQUENCY_ERROR_LIMIT 1150088UL                /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_REPETITION_MODE 1150089UL                      /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_COUNT 1150090UL                                /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_FILTER_TYPE 1150091UL                          /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_SOURCE 1150092UL                       /* text, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_SLOPE 1150093UL                        /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_THRESHOLD 1150094UL                    /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_OFFSET 1150095UL                       /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_TIMEOUT 1150096UL                      /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_TIMEOUT_ENABLED 1150226UL              /* ViBoolean, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_GAP 1150097UL                          /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TIMEOUT 1150167UL                              /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_TRIGGER_MODE 1150168UL                         /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_LIST_START 1150098UL                           /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_LIST_STOP 1150099UL                            /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_LIST_MODE_STATE 1150100UL                      /* ViBoolean, read-write */
#define QUENRIX_ATTR_SET_IQ_VS_SLOT_MEASUREMENT_LIST_STEP_FREQUENCY 1150101UL              /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_IQ_VS_SLOT_MEASUREMENT_LIST_STEP_FREQUENCY 1150102UL              /* ViReal64, read-only */
#define QUENRIX_ATTR_SET_IQ_VS_SLOT_MEASUREMENT_LIST_STEP_EXPECTED_NOMINAL_POWER 1150103UL /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_IQ_VS_SLOT_MEASUREMENT_LIST_STEP_EXPECTED_NOMINAL_POWER 1150104UL /* ViReal64, read-only */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_LIST_LENGTH 1150105UL                          /* ViInt32, read-only */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_INIT 1150106UL                                 /* event, write-only */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_ABORT 1150107UL                                /* event, write-only */
#define QUENRIX_ATTR_IQ_VS_SLOT_MEASUREMENT_STOP 1150108UL                                 /* event, write-only */
/* IQ recorder. The repeatedCapabilityName selects the instance ("i1".."i32")
   and, for the list-step attributes, the step ("x0".."x1999"). */
#define QUENRIX_ATTR_IQ_RECORDER_FILE_PATH 1150109UL                                        /* text, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_WRITE_RESULT_TO_IQ_FILE 1150236UL              /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_FORMAT 1150216UL                               /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_FILTER_TYPE 1150110UL                          /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_RATIO 1150111UL                                /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_SAMPLE_RATE 1150217UL                          /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_GAUSS_BANDWIDTH 1150112UL                      /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_BANDPASS_BANDWIDTH 1150113UL                   /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TRIGGER_SOURCE 1150114UL                       /* text, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TRIGGER_SLOPE 1150115UL                        /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TRIGGER_THRESHOLD 1150116UL                    /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TRIGGER_OFFSET 1150117UL                       /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TRIGGER_TIMEOUT 1150118UL                      /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TRIGGER_TIMEOUT_ENABLED 1150227UL              /* ViBoolean, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TRIGGER_GAP 1150119UL                          /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_TIMEOUT 1150169UL                              /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_LIST_START 1150120UL                           /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_LIST_STOP 1150121UL                            /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_LIST_STEP_LENGTH 1150122UL                     /* ViReal64, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_LIST_MODE_STATE 1150123UL                      /* ViBoolean, read-write */
#define QUENRIX_ATTR_SET_IQ_RECORDER_MEASUREMENT_LIST_STEP_FREQUENCY 1150124UL              /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_IQ_RECORDER_MEASUREMENT_LIST_STEP_FREQUENCY 1150125UL              /* ViReal64, read-only */
#define QUENRIX_ATTR_SET_IQ_RECORDER_MEASUREMENT_LIST_STEP_EXPECTED_NOMINAL_POWER 1150126UL /* ViReal64, write-only */
#define QUENRIX_ATTR_GET_IQ_RECORDER_MEASUREMENT_LIST_STEP_EXPECTED_NOMINAL_POWER 1150127UL /* ViReal64, read-only */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_MAGNITUDE_UNIT 1150175UL                       /* ViInt32, read-write */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_LIST_LENGTH 1150128UL                          /* ViInt32, read-only */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_INIT 1150129UL                                 /* event, write-only */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_ABORT 1150130UL                                /* event, write-only */
#define QUENRIX_ATTR_IQ_RECORDER_MEASUREMENT_STOP 1150131UL                                 /* event, write-only */
#define QUENRIX_ATTR_IQ_RECORDER_SAMPLING_RATE 1150132UL                                    /* ViReal64, read-only */
/* External power sensor. The repeatedCapabilityName selects the
   measurement instance ("i1".."i32"). */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_ZEROING 1150133UL               /* event, write-only */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_REPETITION_MODE 1150134UL       /* ViInt32, read-write */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_COUNT 1150135UL                 /* ViInt32, read-write */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_FREQUENCY 1150136UL             /* ViReal64 Hz, read-write */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_ATTENUATION_STATE 1150137UL     /* ViBoolean, read-write */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_ATTENUATION 1150138UL           /* ViReal64 dB, read-write */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_RESOLUTION 1150139UL            /* ViInt32, read-write */
#define QUENRIX_ATTR_POWER_SENSOR_MEASUREMENT_TIMEOUT 1150170UL         /* ViInt32, read-write */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_INIT 1150140UL                  /* event, write-only */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_ABORT 1150141UL                 /* event, write-only */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_STOP 1150142UL                  /* event, write-only */
#define QUENRIX_ATTR_SENSOR_MEASUREMENT_IDN 1150237UL                   /* text, read-only */
/* FFT spectrum measurement. The repeatedCapabilityName selects the instance
   ("i1".."i32"). The span (Hz) and the FFT length are coerced to the nearest
   of 1.25, 2.5, 5, 10, 20, 40 MHz and of 1024, 2048, 4096, 8192, 16384. */
#define QUENRIX_ATTR_FFT_MEASUREMENT_REPETITION_MODE 1150143UL         /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TIMEOUT 1150171UL                 /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_COUNT 1150144UL                   /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_RESULTS_REJECTION 1150145UL       /* ViBoolean, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_FREQUENCY_SPAN 1150146UL          /* ViReal64, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_FFT_LENGTH 1150147UL              /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_DETECTOR 1150148UL                /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_AVERAGING_MODE 1150149UL          /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_SOURCE 1150150UL          /* text, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_SLOPE 1150151UL           /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_THRESHOLD 1150152UL       /* ViReal64, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_OFFSET 1150153UL          /* ViReal64, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_OFFSET_MODE 1150154UL     /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_TIMEOUT 1150155UL         /* ViReal64, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_TIMEOUT_ENABLED 1150228UL /* ViBoolean, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_TRIGGER_GAP 1150156UL             /* ViReal64, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_PEAK_SEARCH_MARKERS 1150157UL     /* ViInt32, read-write */
#define QUENRIX_ATTR_FFT_MEASUREMENT_INIT 1150158UL                    /* event, write-only */
#define QUENRIX_ATTR_FFT_MEASUREMENT_ABORT 1150159UL                   /* event, write-only */
#define QUENRIX_ATTR_FFT_MEASUREMENT_STOP 1150160UL                    /* event, write-only */
/* Path loss measurement. The repeatedCapabilityName selects the
   measurement instance ("i1".."i32"). */
#define QUENRIX_ATTR_PATHLOSS_TRACE_MODE 1150279UL             /* ViBoolean, read-write */
#define QUENRIX_ATTR_PATHLOSS_AVERAGE_FILTER_TAPS 1150280UL    /* ViInt32, read-write */
#define QUENRIX_ATTR_PATHLOSS_STOP 1150281UL                   /* event, write-only */
#define QUENRIX_ATTR_PATHLOSS_ABORT 1150282UL                  /* event, write-only */
#define QUENRIX_ATTR_PATHLOSS_CLEAR 1150283UL                  /* event, write-only */

/* ------------------------------------------------------------------------
 * Values: what the integer parameters and attributes that name a choice
 * take, QUENRIX_VAL_<TABLE>_<MNEMONIC>. The mnemonic is what the instrument
 * is sent or answers for that value.
 * ---------------------------------------------------------------------- */
/* GENERATOR_STATE: state of a generator ("Query Generator State") */
#define QUENRIX_VAL_GENERATOR_STATE_OFF 0
#define QUENRIX_VAL_GENERATOR_STATE_ON 1
#define QUENRIX_VAL_GENERATOR_STATE_PEND 2
#define QUENRIX_VAL_GENERATOR_STATE_ADJ 3
#define QUENRIX_VAL_GENERATOR_STATE_AUT 4
#define QUENRIX_VAL_GENERATOR_STATE_COUP 5
#define QUENRIX_VAL_GENERATOR_STATE_INV 6
/* OUTPUT_CONNECTOR: generator output connector ("Generator Output Connector") */
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RF1O 0
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RF1C 1
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RF2C 2
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RF3C 3
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RF3O 4
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RF4C 5
#define QUENRIX_VAL_OUTPUT_CONNECTOR_IQ2O 6
#define QUENRIX_VAL_OUTPUT_CONNECTOR_IQ4O 7
#define QUENRIX_VAL_OUTPUT_CONNECTOR_IQ6O 8
#define QUENRIX_VAL_OUTPUT_CONNECTOR_IQ8O 9
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R118 10
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R218 11
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R214 12
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R258 13
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R318 14
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R418 15
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R11C 16
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R11O 17
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R12C 18
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R13C 19
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R13O 20
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R14C 21
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I12O 22
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I14O 23
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I16O 24
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I18O 25
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R21C 26
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R21O 27
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R22C 28
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R23C 29
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R23O 30
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R24C 31
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I22O 32
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I24O 33
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I26O 34
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I28O 35
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R31C 36
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R31O 37
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R32C 38
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R33C 39
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R33O 40
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R34C 41
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I32O 42
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I34O 43
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I36O 44
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I38O 45
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R41C 46
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R41O 47
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R42C 48
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R43C 49
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R43O 50
#define QUENRIX_VAL_OUTPUT_CONNECTOR_R44C 51
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I42O 52
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I44O 53
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I46O 54
#define QUENRIX_VAL_OUTPUT_CONNECTOR_I48O 55
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RFAC 56
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RFAO 57
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RFBC 58
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RA18 59
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RB14 60
#define QUENRIX_VAL_OUTPUT_CONNECTOR_RB18 61
/* IQ_TRANSFER_MODE: digital IQ transfer mode (quenrix_ConfigureGeneratorIQTransferMode) */
#define QUENRIX_VAL_IQ_TRANSFER_MODE_ENAB 0
#define QUENRIX_VAL_IQ_TRANSFER_MODE_REQ 1
/* BASEBAND_MODE: baseband mode ("Baseband Mode") */
#define QUENRIX_VAL_BASEBAND_MODE_CW 0
#define QUENRIX_VAL_BASEBAND_MODE_DTON 1
#define QUENRIX_VAL_BASEBAND_MODE_ARB 2
/* ANALYZER_SCENARIO: analyzer scenario ("Analyzer Scenario") */
#define QUENRIX_VAL_ANALYZER_SCENARIO_STAN 0
#define QUENRIX_VAL_ANALYZER_SCENARIO_CSP 1
/* DISPLAYED_MEASUREMENT: measurement on the display (quenrix_ConfigureAnalyzerDisplay) */
#define QUENRIX_VAL_DISPLAYED_MEASUREMENT_POW 0
#define QUENRIX_VAL_DISPLAYED_MEASUREMENT_SPEC 1
#define QUENRIX_VAL_DISPLAYED_MEASUREMENT_FFTS 2
#define QUENRIX_VAL_DISPLAYED_MEASUREMENT_IQR 3
#define QUENRIX_VAL_DISPLAYED_MEASUREMENT_IQVS 4
#define QUENRIX_VAL_DISPLAYED_MEASUREMENT_EPS 5
/* INPUT_CONNECTOR: analyzer input connector ("Input Connector") */
#define QUENRIX_VAL_INPUT_CONNECTOR_RF1C 1
#define QUENRIX_VAL_INPUT_CONNECTOR_RF2C 2
#define QUENRIX_VAL_INPUT_CONNECTOR_RF2I 3
#define QUENRIX_VAL_INPUT_CONNECTOR_RF3C 4
#define QUENRIX_VAL_INPUT_CONNECTOR_RF4C 5
#define QUENRIX_VAL_INPUT_CONNECTOR_RF4I 6
#define QUENRIX_VAL_INPUT_CONNECTOR_IQ1I 7
#define QUENRIX_VAL_INPUT_CONNECTOR_IQ3I 8
#define QUENRIX_VAL_INPUT_CONNECTOR_IQ5I 9
#define QUENRIX_VAL_INPUT_CONNECTOR_IQ7I 10
#define QUENRIX_VAL_INPUT_CONNECTOR_R11 11
#define QUENRIX_VAL_INPUT_CONNECTOR_R12 12
#define QUENRIX_VAL_INPUT_CONNECTOR_R13 13
#define QUENRIX_VAL_INPUT_CONNECTOR_R14 14
#define QUENRIX_VAL_INPUT_CONNECTOR_R15 15
#define QUENRIX_VAL_INPUT_CONNECTOR_R16 16
#define QUENRIX_VAL_INPUT_CONNECTOR_R17 17
#define QUENRIX_VAL_INPUT_CONNECTOR_R18 18
#define QUENRIX_VAL_INPUT_CONNECTOR_R21 19
#define QUENRIX_VAL_INPUT_CONNECTOR_R22 20
#define QUENRIX_VAL_INPUT_CONNECTOR_R23 21
#define QUENRIX_VAL_INPUT_CONNECTOR_R24 22
#define QUENRIX_VAL_INPUT_CONNECTOR_R25 23
#define QUENRIX_VAL_INPUT_CONNECTOR_R26 24
#define QUENRIX_VAL_INPUT_CONNECTOR_R27 25
#define QUENRIX_VAL_INPUT_CONNECTOR_R28 26
#define QUENRIX_VAL_INPUT_CONNECTOR_R31 27
#define QUENRIX_VAL_INPUT_CONNECTOR_R32 28
#define QUENRIX_VAL_INPUT_CONNECTOR_R33 29
#define QUENRIX_VAL_INPUT_CONNECTOR_R34 30
#define QUENRIX_VAL_INPUT_CONNECTOR_R35 31
#define QUENRIX_VAL_INPUT_CONNECTOR_R36 32
#define QUENRIX_VAL_INPUT_CONNECTOR_R37 33
#define QUENRIX_VAL_INPUT_CONNECTOR_R38 34
#define QUENRIX_VAL_INPUT_CONNECTOR_R41 35
#define QUENRIX_VAL_INPUT_CONNECTOR_R42 36
#define QUENRIX_VAL_INPUT_CONNECTOR_R43 37
#define QUENRIX_VAL_INPUT_CONNECTOR_R44 38
#define QUENRIX_VAL_INPUT_CONNECTOR_R45 39
#define QUENRIX_VAL_INPUT_CONNECTOR_R46 40
#define QUENRIX_VAL_INPUT_CONNECTOR_R47 41
#define QUENRIX_VAL_INPUT_CONNECTOR_R48 42
#define QUENRIX_VAL_INPUT_CONNECTOR_R11C 43
#define QUENRIX_VAL_INPUT_CONNECTOR_R12C 44
#define QUENRIX_VAL_INPUT_CONNECTOR_R12I 45
#define QUENRIX_VAL_INPUT_CONNECTOR_R13C 46
#define QUENRIX_VAL_INPUT_CONNECTOR_R14C 47
#define QUENRIX_VAL_INPUT_CONNECTOR_R14I 48
#define QUENRIX_VAL_INPUT_CONNECTOR_I11I 49
#define QUENRIX_VAL_INPUT_CONNECTOR_I13I 50
#define QUENRIX_VAL_INPUT_CONNECTOR_I15I 51
#define QUENRIX_VAL_INPUT_CONNECTOR_I17I 52
#define QUENRIX_VAL_INPUT_CONNECTOR_R21C 53
#define QUENRIX_VAL_INPUT_CONNECTOR_R22C 54
#define QUENRIX_VAL_INPUT_CONNECTOR_R22I 55
#define QUENRIX_VAL_INPUT_CONNECTOR_R23C 56
#define QUENRIX_VAL_INPUT_CONNECTOR_R24C 57
#define QUENRIX_VAL_INPUT_CONNECTOR_R24I 58
#define QUENRIX_VAL_INPUT_CONNECTOR_I21I 59
#define QUENRIX_VAL_INPUT_CONNECTOR_I23I 60
#define QUENRIX_VAL_INPUT_CONNECTOR_I25I 61
#define QUENRIX_VAL_INPUT_CONNECTOR_I27I 62
#define QUENRIX_VAL_INPUT_CONNECTOR_R31C 63
#define QUENRIX_VAL_INPUT_CONNECTOR_R32C 64
#define QUENRIX_VAL_INPUT_CONNECTOR_R32I 65
#define QUENRIX_VAL_INPUT_CONNECTOR_R33C 66
#define QUENRIX_VAL_INPUT_CONNECTOR_R34C 67
#define QUENRIX_VAL_INPUT_CONNECTOR_R34I 68
#define QUENRIX_VAL_INPUT_CONNECTOR_I31I 69
#define QUENRIX_VAL_INPUT_CONNECTOR_I33I 70
#define QUENRIX_VAL_INPUT_CONNECTOR_I35I 71
#define QUENRIX_VAL_INPUT_CONNECTOR_I37I 72
#define QUENRIX_VAL_INPUT_CONNECTOR_R41C 73
#define QUENRIX_VAL_INPUT_CONNECTOR_R42C 74
#define QUENRIX_VAL_INPUT_CONNECTOR_R42I 75
#define QUENRIX_VAL_INPUT_CONNECTOR_R43C 76
#define QUENRIX_VAL_INPUT_CONNECTOR_R44C 77
#define QUENRIX_VAL_INPUT_CONNECTOR_R44I 78
#define QUENRIX_VAL_INPUT_CONNECTOR_I41I 79
#define QUENRIX_VAL_INPUT_CONNECTOR_I43I 80
#define QUENRIX_VAL_INPUT_CONNECTOR_I45I 81
#define QUENRIX_VAL_INPUT_CONNECTOR_I47I 82
#define QUENRIX_VAL_INPUT_CONNECTOR_RFAC 83
#define QUENRIX_VAL_INPUT_CONNECTOR_RFBC 84
#define QUENRIX_VAL_INPUT_CONNECTOR_RFBI 85
#define QUENRIX_VAL_INPUT_CONNECTOR_RA1 86
#define QUENRIX_VAL_INPUT_CONNECTOR_RA2 87
#define QUENRIX_VAL_INPUT_CONNECTOR_RA3 88
#define QUENRIX_VAL_INPUT_CONNECTOR_RA4 89
#define QUENRIX_VAL_INPUT_CONNECTOR_RA5 90
#define QUENRIX_VAL_INPUT_CONNECTOR_RA6 91
#define QUENRIX_VAL_INPUT_CONNECTOR_RA7 92
#define QUENRIX_VAL_INPUT_CONNECTOR_RA8 93
#define QUENRIX_VAL_INPUT_CONNECTOR_RB1 94
#define QUENRIX_VAL_INPUT_CONNECTOR_RB2 95
#define QUENRIX_VAL_INPUT_CONNECTOR_RB3 96
#define QUENRIX_VAL_INPUT_CONNECTOR_RB4 97
#define QUENRIX_VAL_INPUT_CONNECTOR_RB5 98
#define QUENRIX_VAL_INPUT_CONNECTOR_RB6 99
#define QUENRIX_VAL_INPUT_CONNECTOR_RB7 100
#define QUENRIX_VAL_INPUT_CONNECTOR_RB8 101
/* GENERATOR_MODE: generator mode (quenrix_ConfigureGeneratorMode) */
#define QUENRIX_VAL_GENERATOR_MODE_CW 0
#define QUENRIX_VAL_GENERATOR_MODE_DUAL_TONE 1
#define QUENRIX_VAL_GENERATOR_MODE_ARB 2
#define QUENRIX_VAL_GENERATOR_MODE_LIST 3
/* TX_CONNECTOR: TX connector of the generator scenarios and the ZIZI usage */
#define QUENRIX_VAL_TX_CONNECTOR_RF1C 0
#define QUENRIX_VAL_TX_CONNECTOR_RF2C 1
#define QUENRIX_VAL_TX_CONNECTOR_RF3C 2
#define QUENRIX_VAL_TX_CONNECTOR_RF4C 3
#define QUENRIX_VAL_TX_CONNECTOR_RFAC 4
#define QUENRIX_VAL_TX_CONNECTOR_RFBC 5
#define QUENRIX_VAL_TX_CONNECTOR_RF1O 6
#define QUENRIX_VAL_TX_CONNECTOR_RF2O 7
#define QUENRIX_VAL_TX_CONNECTOR_RF3O 8
#define QUENRIX_VAL_TX_CONNECTOR_RFAO 9
#define QUENRIX_VAL_TX_CONNECTOR_IQ2O 10
#define QUENRIX_VAL_TX_CONNECTOR_IQ4O 11
#define QUENRIX_VAL_TX_CONNECTOR_IQ6O 12
#define QUENRIX_VAL_TX_CONNECTOR_IQ8O 13
#define QUENRIX_VAL_TX_CONNECTOR_R118 14
#define QUENRIX_VAL_TX_CONNECTOR_R218 15
#define QUENRIX_VAL_TX_CONNECTOR_R318 16
#define QUENRIX_VAL_TX_CONNECTOR_RA18 17
#define QUENRIX_VAL_TX_CONNECTOR_R214 18
#define QUENRIX_VAL_TX_CONNECTOR_R258 19
#define QUENRIX_VAL_TX_CONNECTOR_RB14 20
#define QUENRIX_VAL_TX_CONNECTOR_R11 21
#define QUENRIX_VAL_TX_CONNECTOR_R12 22
#define QUENRIX_VAL_TX_CONNECTOR_R13 23
#define QUENRIX_VAL_TX_CONNECTOR_R14 24
#define QUENRIX_VAL_TX_CONNECTOR_R15 25
#define QUENRIX_VAL_TX_CONNECTOR_R16 26
#define QUENRIX_VAL_TX_CONNECTOR_R17 27
#define QUENRIX_VAL_TX_CONNECTOR_R18 28
#define QUENRIX_VAL_TX_CONNECTOR_R21 29
#define QUENRIX_VAL_TX_CONNECTOR_R22 30
#define QUENRIX_VAL_TX_CONNECTOR_R23 31
#define QUENRIX_VAL_TX_CONNECTOR_R24 32
#define QUENRIX_VAL_TX_CONNECTOR_R25 33
#define QUENRIX_VAL_TX_CONNECTOR_R26 34
#define QUENRIX_VAL_TX_CONNECTOR_R27 35
#define QUENRIX_VAL_TX_CONNECTOR_R28 36
#define QUENRIX_VAL_TX_CONNECTOR_R31 37
#define QUENRIX_VAL_TX_CONNECTOR_R32 38
#define QUENRIX_VAL_TX_CONNECTOR_R33 39
#define QUENRIX_VAL_TX_CONNECTOR_R34 40
#define QUENRIX_VAL_TX_CONNECTOR_R35 41
#define QUENRIX_VAL_TX_CONNECTOR_R36 42
#define QUENRIX_VAL_TX_CONNECTOR_R37 43
#define QUENRIX_VAL_TX_CONNECTOR_R38 44
#define QUENRIX_VAL_TX_CONNECTOR_RA1 45
#define QUENRIX_VAL_TX_CONNECTOR_RA2 46
#define QUENRIX_VAL_TX_CONNECTOR_RA3 47
#define QUENRIX_VAL_TX_CONNECTOR_RA4 48
#define QUENRIX_VAL_TX_CONNECTOR_RA5 49
#define QUENRIX_VAL_TX_CONNECTOR_RA6 50
#define QUENRIX_VAL_TX_CONNECTOR_RA7 51
#define QUENRIX_VAL_TX_CONNECTOR_RA8 52
#define QUENRIX_VAL_TX_CONNECTOR_RB1 53
#define QUENRIX_VAL_TX_CONNECTOR_RB2 54
#define QUENRIX_VAL_TX_CONNECTOR_RB3 55
#define QUENRIX_VAL_TX_CONNECTOR_RB4 56
/* TX_CONVERTER: TX converter of the generator scenarios */
#define QUENRIX_VAL_TX_CONVERTER_TX1 0
#define QUENRIX_VAL_TX_CONVERTER_TX2 1
#define QUENRIX_VAL_TX_CONVERTER_TX3 2
#define QUENRIX_VAL_TX_CONVERTER_TX4 3
#define QUENRIX_VAL_TX_CONVERTER_ITX1 4
#define QUENRIX_VAL_TX_CONVERTER_ITX2 5
#define QUENRIX_VAL_TX_CONVERTER_ITX3 6
#define QUENRIX_VAL_TX_CONVERTER_ITX4 7
/* RX_CONNECTOR: RX connector of the analyzer scenario, and the connector of the measurement exports */
#define QUENRIX_VAL_RX_CONNECTOR_RF1C 0
#define QUENRIX_VAL_RX_CONNECTOR_RF2C 1
#define QUENRIX_VAL_RX_CONNECTOR_RF3C 2
#define QUENRIX_VAL_RX_CONNECTOR_RF4C 3
#define QUENRIX_VAL_RX_CONNECTOR_RFAC 4
#define QUENRIX_VAL_RX_CONNECTOR_RFBC 5
#define QUENRIX_VAL_RX_CONNECTOR_R11 6
#define QUENRIX_VAL_RX_CONNECTOR_R12 7
#define QUENRIX_VAL_RX_CONNECTOR_R13 8
#define QUENRIX_VAL_RX_CONNECTOR_R14 9
#define QUENRIX_VAL_RX_CONNECTOR_R15 10
#define QUENRIX_VAL_RX_CONNECTOR_R16 11
#define QUENRIX_VAL_RX_CONNECTOR_R17 12
#define QUENRIX_VAL_RX_CONNECTOR_R18 13
#define QUENRIX_VAL_RX_CONNECTOR_R21 14
#define QUENRIX_VAL_RX_CONNECTOR_R22 15
#define QUENRIX_VAL_RX_CONNECTOR_R23 16
#define QUENRIX_VAL_RX_CONNECTOR_R24 17
#define QUENRIX_VAL_RX_CONNECTOR_R25 18
#define QUENRIX_VAL_RX_CONNECTOR_R26 19
#define QUENRIX_VAL_RX_CONNECTOR_R27 20
#define QUENRIX_VAL_RX_CONNECTOR_R28 21
#define QUENRIX_VAL_RX_CONNECTOR_R31 22
#define QUENRIX_VAL_RX_CONNECTOR_R32 23
#define QUENRIX_VAL_RX_CONNECTOR_R33 24
#define QUENRIX_VAL_RX_CONNECTOR_R34 25
#define QUENRIX_VAL_RX_CONNECTOR_R35 26
#define QUENRIX_VAL_RX_CONNECTOR_R36 27
#define QUENRIX_VAL_RX_CONNECTOR_R37 28
#define QUENRIX_VAL_RX_CONNECTOR_R38 29
#define QUENRIX_VAL_RX_CONNECTOR_RA1 30
#define QUENRIX_VAL_RX_CONNECTOR_RA2 31
#define QUENRIX_VAL_RX_CONNECTOR_RA3 32
#define QUENRIX_VAL_RX_CONNECTOR_RA4 33
#define QUENRIX_VAL_RX_CONNECTOR_RA5 34
#define QUENRIX_VAL_RX_CONNECTOR_RA6 35
#define QUENRIX_VAL_RX_CONNECTOR_RA7 36
#define QUENRIX_VAL_RX_CONNECTOR_RA8 37
#define QUENRIX_VAL_RX_CONNECTOR_RB1 38
#define QUENRIX_VAL_RX_CONNECTOR_RB2 39
#define QUENRIX_VAL_RX_CONNECTOR_RB3 40
#define QUENRIX_VAL_RX_CONNECTOR_RB4 41
#define QUENRIX_VAL_RX_CONNECTOR_RB5 42
#define QUENRIX_VAL_RX_CONNECTOR_RB6 43
#define QUENRIX_VAL_RX_CONNECTOR_RB7 44
#define QUENRIX_VAL_RX_CONNECTOR_RB8 45
#define QUENRIX_VAL_RX_CONNECTOR_RC1 46
#define QUENRIX_VAL_RX_CONNECTOR_RC2 47
#define QUENRIX_VAL_RX_CONNECTOR_RC3 48
#define QUENRIX_VAL_RX_CONNECTOR_RC4 49
#define QUENRIX_VAL_RX_CONNECTOR_RC5 50
#define QUENRIX_VAL_RX_CONNECTOR_RC6 51
#define QUENRIX_VAL_RX_CONNECTOR_RC7 52
#define QUENRIX_VAL_RX_CONNECTOR_RC8 53
#define QUENRIX_VAL_RX_CONNECTOR_RD1 54
#define QUENRIX_VAL_RX_CONNECTOR_RD2 55
#define QUENRIX_VAL_RX_CONNECTOR_RD3 56
#define QUENRIX_VAL_RX_CONNECTOR_RD4 57
#define QUENRIX_VAL_RX_CONNECTOR_RD5 58
#define QUENRIX_VAL_RX_CONNECTOR_RD6 59
#define QUENRIX_VAL_RX_CONNECTOR_RD7 60
#define QUENRIX_VAL_RX_CONNECTOR_RD8 61
#define QUENRIX_VAL_RX_CONNECTOR_R41 62
#define QUENRIX_VAL_RX_CONNECTOR_R42 63
#define QUENRIX_VAL_RX_CONNECTOR_R43 64
#define QUENRIX_VAL_RX_CONNECTOR_R44 65
#define QUENRIX_VAL_RX_CONNECTOR_R45 66
#define QUENRIX_VAL_RX_CONNECTOR_R46 67
#define QUENRIX_VAL_RX_CONNECTOR_R47 68
#define QUENRIX_VAL_RX_CONNECTOR_R48 69
/* RX_CONVERTER: RX converter of the analyzer scenario */
#define QUENRIX_VAL_RX_CONVERTER_RX1 0
#define QUENRIX_VAL_RX_CONVERTER_RX2 1
#define QUENRIX_VAL_RX_CONVERTER_RX3 2
#define QUENRIX_VAL_RX_CONVERTER_RX4 3
/* IQ_IN_CONNECTOR: connector of the measure-IQ-in scenario */
#define QUENRIX_VAL_IQ_IN_CONNECTOR_IQ1I 1
#define QUENRIX_VAL_IQ_IN_CONNECTOR_IQ3I 3
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RF1C 4
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RF2C 5
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RF2I 6
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RF3C 7
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RF4C 8
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RF4I 9
#define QUENRIX_VAL_IQ_IN_CONNECTOR_IQ5I 10
#define QUENRIX_VAL_IQ_IN_CONNECTOR_IQ7I 11
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R11 12
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R12 13
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R13 14
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R14 15
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R15 16
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R16 17
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R17 18
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R18 19
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R21 20
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R22 21
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R23 22
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R24 23
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R25 24
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R26 25
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R27 26
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R28 27
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R31 28
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R32 29
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R33 30
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R34 31
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R35 32
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R36 33
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R37 34
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R38 35
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R41 36
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R42 37
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R43 38
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R44 39
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R45 40
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R46 41
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R47 42
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R48 43
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R11C 44
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R12C 45
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R12I 46
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R13C 47
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R14C 48
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R14I 49
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I11I 50
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I13I 51
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I15I 52
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I17I 53
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R21C 54
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R22C 55
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R22I 56
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R23C 57
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R24C 58
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R24I 59
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I21I 60
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I23I 61
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I25I 62
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I27I 63
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R31C 64
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R32C 65
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R32I 66
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R33C 67
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R34C 68
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R34I 69
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I31I 70
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I33I 71
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I35I 72
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I37I 73
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R41C 74
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R42C 75
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R42I 76
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R43C 77
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R44C 78
#define QUENRIX_VAL_IQ_IN_CONNECTOR_R44I 79
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I41I 80
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I43I 81
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I45I 82
#define QUENRIX_VAL_IQ_IN_CONNECTOR_I47I 83
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RFAC 84
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RFBC 85
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RFBI 86
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA1 87
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA2 88
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA3 89
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA4 90
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA5 91
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA6 92
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA7 93
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RA8 94
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB1 95
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB2 96
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB3 97
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB4 98
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB5 99
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB6 100
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB7 101
#define QUENRIX_VAL_IQ_IN_CONNECTOR_RB8 102
/* IQ_IN_CONVERTER: converter of the measure-IQ-in scenario */
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX1 1
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX2 2
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX3 3
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX4 4
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX1 5
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX2 6
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX3 7
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX4 8
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX11 9
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX12 10
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX13 11
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX14 12
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX11 13
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX12 14
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX13 15
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX14 16
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX21 17
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX22 18
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX23 19
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX24 20
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX21 21
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX22 22
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX23 23
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX24 24
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX31 25
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX32 26
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX33 27
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX34 28
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX31 29
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX32 30
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX33 31
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX41 32
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX42 33
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX43 34
#define QUENRIX_VAL_IQ_IN_CONVERTER_RX44 35
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX41 36
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX42 37
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX43 38
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX44 39
#define QUENRIX_VAL_IQ_IN_CONVERTER_IRX34 40
/* SCENARIO: scenario reported by the routing queries */
#define QUENRIX_VAL_SCENARIO_SAL 0
#define QUENRIX_VAL_SCENARIO_CSP 1
#define QUENRIX_VAL_SCENARIO_MAPR 2
/* REPETITION: single shot or continuous */
#define QUENRIX_VAL_REPETITION_SING 0
#define QUENRIX_VAL_REPETITION_CONT 1
/* GLOBAL_OR_LIST: one setting for the whole list, or one per entry */
#define QUENRIX_VAL_GLOBAL_OR_LIST_GLOB 0
#define QUENRIX_VAL_GLOBAL_OR_LIST_LIST 1
/* SLOPE: trigger slope */
#define QUENRIX_VAL_SLOPE_REDG 0
#define QUENRIX_VAL_SLOPE_FEDG 1
/* AVERAGING_MODE: averaging of the statistics: linear (powers) or logarithmic (dB values) */
#define QUENRIX_VAL_AVERAGING_MODE_LIN 0
#define QUENRIX_VAL_AVERAGING_MODE_LOG 1
/* ARB_CRC_PROTECTION: whether the ARB file carries a checksum (quenrix_QueryGeneratorARBCRCProtection) */
#define QUENRIX_VAL_ARB_CRC_PROTECTION_NO 0
#define QUENRIX_VAL_ARB_CRC_PROTECTION_YES 1
#define QUENRIX_VAL_ARB_CRC_PROTECTION_NAV (-1)
/* ARB_SEGMENT_MODE: trigger mode of a multisegment ARB file */
#define QUENRIX_VAL_ARB_SEGMENT_MODE_CSE 0
#define QUENRIX_VAL_ARB_SEGMENT_MODE_CONT 1
#define QUENRIX_VAL_ARB_SEGMENT_MODE_AUTO 2
/* ARB_SAMPLE_RANGE: played part of an ARB file (quenrix_ConfigureGeneratorARBFileSamplesSubrange) */
#define QUENRIX_VAL_ARB_SAMPLE_RANGE_FULL 0
#define QUENRIX_VAL_ARB_SAMPLE_RANGE_SUB 1
/* ARB_PATH_TYPE: form of the ARB file path (quenrix_QueryGeneratorARBFilePath) */
#define QUENRIX_VAL_ARB_PATH_TYPE_FILE 0
#define QUENRIX_VAL_ARB_PATH_TYPE_ABSOLUTE 1
/* SEQUENCER_POOL_STATE: whether the sequencer's waveform pool is valid or downloaded (NAV: the pool is empty) */
#define QUENRIX_VAL_SEQUENCER_POOL_STATE_NO 0
#define QUENRIX_VAL_SEQUENCER_POOL_STATE_YES 1
#define QUENRIX_VAL_SEQUENCER_POOL_STATE_NAV (-1)
/* SEQUENCER_INCREMENT: what moves the sequencer on to the next entry (quenrix_ConfigureSequencerListIncrement) */
#define QUENRIX_VAL_SEQUENCER_INCREMENT_DTIM 0
#define QUENRIX_VAL_SEQUENCER_INCREMENT_ACYC 1
#define QUENRIX_VAL_SEQUENCER_INCREMENT_USER 2
#define QUENRIX_VAL_SEQUENCER_INCREMENT_MEAS 3
#define QUENRIX_VAL_SEQUENCER_INCREMENT_TRIG 4
/* SEQUENCER_TRANSITION: when the move to the next entry takes effect (quenrix_ConfigureSequencerListIncTransition) */
#define QUENRIX_VAL_SEQUENCER_TRANSITION_IMM 0
#define QUENRIX_VAL_SEQUENCER_TRANSITION_RMAR 1
#define QUENRIX_VAL_SEQUENCER_TRANSITION_WMA1 2
#define QUENRIX_VAL_SEQUENCER_TRANSITION_WMA2 3
#define QUENRIX_VAL_SEQUENCER_TRANSITION_WMA3 4
#define QUENRIX_VAL_SEQUENCER_TRANSITION_WMA4 5
/* MAGNITUDE_UNIT: magnitude unit of IQ data (power measurement list, IQ recorder) */
#define QUENRIX_VAL_MAGNITUDE_UNIT_VOLT 0
#define QUENRIX_VAL_MAGNITUDE_UNIT_RAW 1
/* POWER_FILTER: filter type of the power measurement */
#define QUENRIX_VAL_POWER_FILTER_GAUS 0
#define QUENRIX_VAL_POWER_FILTER_BAND 1
#define QUENRIX_VAL_POWER_FILTER_WCDM 2
#define QUENRIX_VAL_POWER_FILTER_CDMA 3
#define QUENRIX_VAL_POWER_FILTER_TDSC 4
/* POWER_TRIGGER_MODE: trigger mode of the power measurement */
#define QUENRIX_VAL_POWER_TRIGGER_MODE_ONCE 0
#define QUENRIX_VAL_POWER_TRIGGER_MODE_SWE 1
#define QUENRIX_VAL_POWER_TRIGGER_MODE_ALL 2
#define QUENRIX_VAL_POWER_TRIGGER_MODE_PRES 3
/* TX_INCREMENT_TIMING: TX increment timing of the power measurement list */
#define QUENRIX_VAL_TX_INCREMENT_TIMING_STEP 0
#define QUENRIX_VAL_TX_INCREMENT_TIMING_CENT 1
/* POWER_RESULT_MODE: result mode of the power measurement */
#define QUENRIX_VAL_POWER_RESULT_MODE_POW 0
#define QUENRIX_VAL_POWER_RESULT_MODE_STAT 1
/* RESULT_TYPE: result type of the power results */
#define QUENRIX_VAL_RESULT_TYPE_CURRENT 0
#define QUENRIX_VAL_RESULT_TYPE_AVERAGE 1
#define QUENRIX_VAL_RESULT_TYPE_PEAK 2
/* DETECTOR: detector of the power results */
#define QUENRIX_VAL_DETECTOR_RMS 0
#define QUENRIX_VAL_DETECTOR_MIN 1
#define QUENRIX_VAL_DETECTOR_MAX 2
/* STATISTICS_TRACE: statistics trace of the power measurement */
#define QUENRIX_VAL_STATISTICS_TRACE_APD 0
#define QUENRIX_VAL_STATISTICS_TRACE_CCDF 1
/* SPAN_MODE: frequency sweep or zero span of the spectrum measurement */
#define QUENRIX_VAL_SPAN_MODE_FSW 0
#define QUENRIX_VAL_SPAN_MODE_ZSP 1
/* ZERO_SPAN_FILTER: resolution filter of the spectrum measurement's zero span */
#define QUENRIX_VAL_ZERO_SPAN_FILTER_GAUS 0
#define QUENRIX_VAL_ZERO_SPAN_FILTER_BAND 1
/* SPECTRUM_DETECTOR: detector of the spectrum traces (RMS..SAMP) and markers (RMS..AUT) */
#define QUENRIX_VAL_SPECTRUM_DETECTOR_RMS 0
#define QUENRIX_VAL_SPECTRUM_DETECTOR_MIN 1
#define QUENRIX_VAL_SPECTRUM_DETECTOR_MAX 2
#define QUENRIX_VAL_SPECTRUM_DETECTOR_AVER 3
#define QUENRIX_VAL_SPECTRUM_DETECTOR_SAMP 4
#define QUENRIX_VAL_SPECTRUM_DETECTOR_AUT 5
/* TRACE_STATISTIC: statistic of the spectrum traces and markers and of the FFT power traces */
#define QUENRIX_VAL_TRACE_STATISTIC_CURR 0
#define QUENRIX_VAL_TRACE_STATISTIC_AVER 1
#define QUENRIX_VAL_TRACE_STATISTIC_MAX 2
#define QUENRIX_VAL_TRACE_STATISTIC_MIN 3
/* IQVS_FILTER: filter type of the IQ versus slot measurement */
#define QUENRIX_VAL_IQVS_FILTER_GAUS 0
#define QUENRIX_VAL_IQVS_FILTER_NYQ 1
#define QUENRIX_VAL_IQVS_FILTER_NY1M 2
/* IQVS_TRIGGER_MODE: trigger mode of the IQ versus slot measurement */
#define QUENRIX_VAL_IQVS_TRIGGER_MODE_ONCE 0
#define QUENRIX_VAL_IQVS_TRIGGER_MODE_PRES 1
/* IQVS_SIGNAL: amplitude read by quenrix_FetchIQvsSlotMeasAmplitude */
#define QUENRIX_VAL_IQVS_SIGNAL_I 0
#define QUENRIX_VAL_IQVS_SIGNAL_Q 1
/* IQR_WRITE_TO_FILE: whether the IQ recorder writes its recording to its file */
#define QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF 0
#define QUENRIX_VAL_IQR_WRITE_TO_FILE_ON 1
#define QUENRIX_VAL_IQR_WRITE_TO_FILE_ONLY 2
/* IQR_FORMAT: format of the IQ recorder's file */
#define QUENRIX_VAL_IQR_FORMAT_IQ 0
#define QUENRIX_VAL_IQR_FORMAT_RPHI 1
/* IQR_FILTER: filter type of the IQ recorder */
#define QUENRIX_VAL_IQR_FILTER_GAUS 0
#define QUENRIX_VAL_IQR_FILTER_BAND 1
/* SENSOR_RESOLUTION: decimal places of the sensor's results */
#define QUENRIX_VAL_SENSOR_RESOLUTION_PD0 0
#define QUENRIX_VAL_SENSOR_RESOLUTION_PD1 1
#define QUENRIX_VAL_SENSOR_RESOLUTION_PD2 2
#define QUENRIX_VAL_SENSOR_RESOLUTION_PD3 3
/* FFT_DETECTOR: detector of the FFT spectrum measurement */
#define QUENRIX_VAL_FFT_DETECTOR_PEAK 0
#define QUENRIX_VAL_FFT_DETECTOR_RMS 1
/* FFT_OFFSET_MODE: trigger offset of the FFT spectrum measurement: fixed or variable */
#define QUENRIX_VAL_FFT_OFFSET_MODE_FIX 0
#define QUENRIX_VAL_FFT_OFFSET_MODE_VAR 1
/* PEAK_SEARCH_RESULT: result type of the FFT peak-search results */
#define QUENRIX_VAL_PEAK_SEARCH_RESULT_CURR 0
#define QUENRIX_VAL_PEAK_SEARCH_RESULT_AVER 1
/* IQ_SIGNAL: signal of the FFT I and Q amplitudes */
#define QUENRIX_VAL_IQ_SIGNAL_I 0
#define QUENRIX_VAL_IQ_SIGNAL_Q 1
/* PATHLOSS_MODE: step of the path-loss measurement */
#define QUENRIX_VAL_PATHLOSS_MODE_OPEN 0
#define QUENRIX_VAL_PATHLOSS_MODE_SHORT 1
#define QUENRIX_VAL_PATHLOSS_MODE_EVALUATION 2
/* PATHLOSS_RESULT: result of the path-loss evaluation */
#define QUENRIX_VAL_PATHLOSS_RESULT_GAIN 0
#define QUENRIX_VAL_PATHLOSS_RESULT_GAIN_TRACE 1
#define QUENRIX_VAL_PATHLOSS_RESULT_FREQUENCY 2
#define QUENRIX_VAL_PATHLOSS_RESULT_FREQUENCY_TRACE 3
/* PATHLOSS_STATE: state of a path-loss step (-1: not known) */
#define QUENRIX_VAL_PATHLOSS_STATE_NCAP 0
#define QUENRIX_VAL_PATHLOSS_STATE_PEND 1
#define QUENRIX_VAL_PATHLOSS_STATE_RDY 2
/* ERROR_CODE: per-value error code of the measurement results */
#define QUENRIX_VAL_ERROR_CODE_OK 0
#define QUENRIX_VAL_ERROR_CODE_ULEU 1
#define QUENRIX_VAL_ERROR_CODE_ULEL 2
#define QUENRIX_VAL_ERROR_CODE_OFL 3
#define QUENRIX_VAL_ERROR_CODE_UFL 4
#define QUENRIX_VAL_ERROR_CODE_INV 5
#define QUENRIX_VAL_ERROR_CODE_NAV 6
/* MAIN_STATE: main state of a measurement */
#define QUENRIX_VAL_MAIN_STATE_OFF 0
#define QUENRIX_VAL_MAIN_STATE_RDY 1
#define QUENRIX_VAL_MAIN_STATE_RUN 2
/* SYNC_STATE: sync state of a measurement */
#define QUENRIX_VAL_SYNC_STATE_PEND 0
#define QUENRIX_VAL_SYNC_STATE_ADJ 1
#define QUENRIX_VAL_SYNC_STATE_INV 2
/* RESOURCES_STATE: resources state of a measurement */
#define QUENRIX_VAL_RESOURCES_STATE_QUE 0
#define QUENRIX_VAL_RESOURCES_STATE_ACT 1
#define QUENRIX_VAL_RESOURCES_STATE_INV 2

/* ------------------------------------------------------------------------
 * Initialisation and close
 * ---------------------------------------------------------------------- */
/** Opens a session on resourceName ("TCPIP::host::port::SOCKET" or "TCPIP::host[::inst0]::INSTR"); idQuery 1
    checks the identification, resetDevice 1 resets the instrument; the handle is stored through instrumentHandle. */
QUENRIX_EXPORT(ViStatus) quenrix_init(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                      ViSession *instrumentHandle);
/** quenrix_init with an option string of comma-separated key=value tokens (docs/guide.md lists the 26 keys),
    for instance "Simulate=1" or "VisaTimeout=5000, OpcWaitMode=OpcQuery". */
QUENRIX_EXPORT(ViStatus) quenrix_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                                 ViString optionString, ViSession *instrumentHandle);
/** Ends the session: closes its VISA session and frees it; the handle is invalid afterwards. */
QUENRIX_EXPORT(ViStatus) quenrix_close(ViSession instrumentHandle);
/** Resets the instrument ("*RST") and the driver's attribute values to their defaults; option-string settings stay. */
QUENRIX_EXPORT(ViStatus) quenrix_reset(ViSession instrumentHandle);
/** Clears the instrument's status reporting and error queue ("*CLS"), then runs the status check. */
QUENRIX_EXPORT(ViStatus) quenrix_ClearStatus(ViSession instrumentHandle);

/* ------------------------------------------------------------------------
 * Utility functions
 * ---------------------------------------------------------------------- */
/** Sets the time limit of operation-complete waits, in ms (attribute QUENRIX_ATTR_OPERATION_COMPLETE_OPC_TIMEOUT). */
QUENRIX_EXPORT(ViStatus) quenrix_SetTimeout(ViSession instrumentHandle, ViInt32 timeout);
/** Reads the time limit of operation-complete waits, in ms. */
QUENRIX_EXPORT(ViStatus) quenrix_GetTimeout(ViSession instrumentHandle, ViInt32 *timeout);
/** Sets the VISA I/O time-out of the session, in ms (no effect in simulation). */
QUENRIX_EXPORT(ViStatus) quenrix_SetVISATimeout(ViSession instrumentHandle, ViUInt32 visaTimeout);
/** Reads the VISA I/O time-out of the session, in ms (left unchanged in simulation). */
QUENRIX_EXPORT(ViStatus) quenrix_GetVISATimeout(ViSession instrumentHandle, ViUInt32 *visaTimeout);
/** Switches the instrument status check after each call on (VI_TRUE, the default) or off. */
QUENRIX_EXPORT(ViStatus) quenrix_SetCheckStatus(ViSession instrumentHandle, ViBoolean state);
/** Switches the instrument model and option checks of attributes on or off; takes no session lock. */
QUENRIX_EXPORT(ViStatus) quenrix_setCheckOption(ViSession instrumentHandle, ViBoolean optionChecking);
/** Option, range and status checking in one call; takes no session lock. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureErrorChecking(ViSession instrumentHandle, ViBoolean optionChecking,
                                                        ViBoolean rangeChecking, ViBoolean statusChecking);
/** On: when the status check finds an instrument error, the error queue's texts go into the error report. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAutoSystemErrQuery(ViSession instrumentHandle, ViBoolean autoSystErrQuery);
/** On: calls on this session from several threads are serialised by a session lock. Off by default
    (or "MultiThreadLocking=1" in the option string); takes no session lock itself. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureMultiThreadLocking(ViSession instrumentHandle,
                                                             ViBoolean multiThreadLocking);
/** Clears the recorded error of the session and the process-wide one; takes no session lock. */
QUENRIX_EXPORT(ViStatus) quenrix_ClearError(ViSession instrumentHandle);
/** Reads the instrument's error queue ("SYST:ERR?"): the first error's code and the messages.
    errorMessage must hold 1024 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_error_query(ViSession instrumentHandle, ViInt32 *errorCode, ViChar errorMessage[]);
/** The text of a status code (driver, core or VISA); works with instrumentHandle VI_NULL.
    errorMessage must hold 256 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_error_message(ViSession instrumentHandle, ViStatus errorCode, ViChar errorMessage[]);
/** The full report of the last error (codes, texts, elaboration), then clears it; with VI_NULL the process-wide
    one, e.g. of a failed start. description receives at most bufferSize - 1 characters and a terminator. */
QUENRIX_EXPORT(ViStatus) quenrix_GetError(ViSession instrumentHandle, ViStatus *code, ViInt32 bufferSize,
                                          ViChar description[]);
/** Every entry of the instrument's error queue ("SYST:ERR:ALL?"), as text of at most bufferSize - 1 characters;
    bufferSize at least 1. */
QUENRIX_EXPORT(ViStatus) quenrix_ErrorList(ViSession instrumentHandle, ViInt32 bufferSize, ViChar errors[]);
/** The instrument's SCPI version ("SYST:VERS?"), as text of at most length - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_SystemVersion(ViSession instrumentHandle, ViInt32 length, ViChar systemVersion[]);
/** The "*IDN?" answer, cut to bufferSize - 1 characters; returnedValues (may be VI_NULL) receives its length. */
QUENRIX_EXPORT(ViStatus) quenrix_IDQueryResponse(ViSession instrumentHandle, ViInt32 bufferSize,
                                                 ViChar idQueryResponse[], ViInt32 *returnedValues);
/** The driver revision and the instrument's firmware revision; each buffer must hold 256 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_revision_query(ViSession instrumentHandle, ViChar instrumentDriverRevision[],
                                                ViChar firmwareRevision[]);
/** Runs the instrument's self-test ("*TST?"); selfTestResult 0 means passed. selfTestMessage must hold 48 bytes. */
QUENRIX_EXPORT(ViStatus) quenrix_self_test(ViSession instrumentHandle, ViInt16 *selfTestResult,
                                           ViChar selfTestMessage[]);
/** The text of a measurement's reliability indicator (0: the results are valid).
    reliabilityMessage must hold 128 bytes; works with instrumentHandle VI_NULL. */
QUENRIX_EXPORT(ViStatus) quenrix_ReliabilityIndicator(ViSession instrumentHandle, ViInt32 reliabilityCode,
                                                      ViChar reliabilityMessage[]);

/* The I/O trace (beyond the VISA and IVI conventions; off by default). */
/** Receives one trace line (no line feed) about session (0: none); called on the thread that does the
    I/O, with the session busy: it must return quickly and call no quenrix_ function. */
typedef void (*QuenrixTraceCallback)(void *userData, ViSession session, ViConstString line);
/** Installs callback as a receiver of the trace lines (every open, write, read, status check, time-out,
    clear and close); VI_NULL removes it. Process-wide; the trace changes nothing the calls do. */
QUENRIX_EXPORT(ViStatus) quenrix_SetTraceCallback(QuenrixTraceCallback callback, void *userData);

/* Raw SCPI. */
/** Sends one command as it is (a line feed is added where the interface needs one); no status check follows. */
QUENRIX_EXPORT(ViStatus) quenrix_WriteInstrData(ViSession instrumentHandle, ViString writeBuffer);
/** Sends a query and reads its answer as a boolean ("1"/"0", "ON"/"OFF"), then runs the status check. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryViBoolean(ViSession instrumentHandle, ViString command, ViBoolean *value);
/** Sends a query and reads its answer as an integer (decimal, "#H", "#Q", "#B" or a binary block). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryViInt32(ViSession instrumentHandle, ViString command, ViInt32 *value);
/** Sends a query and reads its answer as a real number. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryViReal64(ViSession instrumentHandle, ViString command, ViReal64 *value);
/** Sends a query and copies the answer into value, cut to bufferSize - 1 characters; returns 0 when it
    fits, otherwise the buffer size the whole answer needs (a positive status). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryViString(ViSession instrumentHandle, ViString command, ViInt32 bufferSize,
                                               ViChar value[]);
/** Asks "*OPC?" and returns its answer (1 when every pending operation is complete). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryOPC(ViSession instrumentHandle, ViInt32 *opc);
/** Sends "*WAI": the instrument finishes every earlier command before the next one. */
QUENRIX_EXPORT(ViStatus) quenrix_ProcessAllPreviousCommands(ViSession instrumentHandle);
/** Presets the instrument ("SYST:PRES"). */
QUENRIX_EXPORT(ViStatus) quenrix_Preset(ViSession instrumentHandle);
/** Sends a command and waits for operation complete; timeout in ms, 0: the OPC time-out.
    Takes no session lock. */
QUENRIX_EXPORT(ViStatus) quenrix_WriteCommandWithOPCSync(ViSession instrumentHandle, ViString writeBuffer,
                                                         ViUInt32 timeout);
/** Sends a query, waits for operation complete (timeout in ms, 0: the OPC time-out) and copies the answer into
    readBuffer, cut to bufferSize - 1 characters; numBytesRead (may be VI_NULL) receives its length. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryWithOPCSync(ViSession instrumentHandle, ViString writeBuffer, ViUInt32 timeout,
                                                  ViInt32 bufferSize, ViChar readBuffer[], ViUInt32 *numBytesRead);
/** Copies the local file source into the instrument's mass memory as destination ("MMEM:DATA"). */
QUENRIX_EXPORT(ViStatus) quenrix_WriteFromFileToInstrument(ViSession instrumentHandle, ViString source,
                                                           ViString destination);
/** Copies the instrument file source into the local file destination, which is overwritten ("MMEM:DATA?"). */
QUENRIX_EXPORT(ViStatus) quenrix_ReadToFileFromInstrument(ViSession instrumentHandle, ViString source,
                                                          ViString destination);

/* Attributes by identifier. repeatedCapabilityName selects the instance etc.
   ("i1", "i1,s2"); "" or VI_NULL for attributes without one. */
/** Sets an integer attribute by identifier (QUENRIX_ATTR_...); repeatedCapabilityName selects the instance
    etc. ("i1", "i1,s2"), "" or VI_NULL for attributes without one. Values of choices: QUENRIX_VAL_... */
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViAttr attributeID, ViInt32 attributeValue);
/** Sets a real attribute by identifier; the unit is the attribute's (Hz, dBm, dB, s). */
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViReal64 attributeValue);
/** Sets a text attribute by identifier. */
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViString attributeValue);
/** Sets a boolean attribute (or fires an event attribute) by identifier. */
QUENRIX_EXPORT(ViStatus) quenrix_SetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                       ViAttr attributeID, ViBoolean attributeValue);
/** Reads an integer attribute by identifier. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViInt32(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                     ViAttr attributeID, ViInt32 *attributeValue);
/** Reads a real attribute by identifier; the unit is the attribute's (Hz, dBm, dB, s). */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViReal64(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViReal64 *attributeValue);
/** Reads a text attribute by identifier; attributeValue receives at most bufferSize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViString(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                      ViAttr attributeID, ViInt32 bufferSize,
                                                      ViChar attributeValue[]);
/** Reads a boolean attribute by identifier. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeViBoolean(ViSession instrumentHandle, ViString repeatedCapabilityName,
                                                       ViAttr attributeID, ViBoolean *attributeValue);

/* Repeated capabilities of an attribute. */
/** The name at the 0-based index of the repeated capability repcapNameID (e.g. "instance") of attributeID. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeRepCapName(ViSession instrumentHandle, ViAttr attributeID,
                                                        ViString repcapNameID, ViInt32 index, ViInt32 bufferSize,
                                                        ViChar repcapname[]);
/** The names of the repeated capabilities attributeID uses, comma-separated; bufferSize 1..64. */
QUENRIX_EXPORT(ViStatus) quenrix_GetAttributeRepeatedCapabilityIds(ViSession instrumentHandle, ViAttr attributeID,
                                                                   ViInt32 bufferSize,
                                                                   ViChar repeatedCapabilityId_s[]);
/** The selector names ("i1,i2,...") of the repeated capability repeatedCapabilityId of attributeID;
    bufferSize 1..64. */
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
/** Analyzer front-end of instance 1..32: expectedNominalPower (dBm), margin (dB) above it, centerFrequency
    (Hz, 70e6..6e9). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzer(ViSession instrumentHandle, ViInt32 instance,
                                                   ViReal64 expectedNominalPower, ViReal64 margin,
                                                   ViReal64 centerFrequency);
/** Combined signal path scenario of analyzer instance 1..32: master names the controlling application. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerCombinedSignalPathScenario(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViString master);
/** The measurement analyzer instance 1..32 shows: QUENRIX_VAL_DISPLAYED_MEASUREMENT_... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerDisplay(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 measurement);
/** External attenuation at the input of analyzer instance 1..32, in dB (-50..90). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerExternalAttenuation(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViReal64 externalAttenuation);
/** Frequency offset of analyzer instance 1..32, in Hz (-100e3..100e3). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerFrequencyOffset(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViReal64 frequencyOffset);
/** Mixer level offset of analyzer instance 1..32, in dB (-10..16). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalzyerMixerLevelOffset(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViReal64 mixerLevelOffset);
/** Switches analyzer instance 1..32 to the measure-protocol scenario. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerMeasureProtocolScenario(ViSession instrumentHandle,
                                                                          ViInt32 instance);
/** Stand-alone scenario of analyzer instance 1..32: rxConnector QUENRIX_VAL_RX_CONNECTOR_... (0..69),
    rfConverter QUENRIX_VAL_RX_CONVERTER_... (0..3). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerStandAloneScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 rxConnector, ViInt32 rfConverter);
/** Measure-IQ-in scenario of analyzer instance 1..32: rxConnector QUENRIX_VAL_IQ_IN_CONNECTOR_... (1..102),
    rxConverter QUENRIX_VAL_IQ_IN_CONVERTER_... (1..40). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAnalyzerMeasureIQInScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 rxConnector, ViInt32 rxConverter);
/** The applications a combined signal path of analyzer instance 1..32 can follow, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(ViSession instrumentHandle,
                                                                                ViInt32 instance, ViInt32 arraySize,
                                                                                ViChar catalog[]);
/** The scenario of analyzer instance 1..32: scenario QUENRIX_VAL_SCENARIO_..., the controlling application (controller
    must hold 4096 bytes), rxConnector QUENRIX_VAL_RX_CONNECTOR_... and rfConverter QUENRIX_VAL_RX_CONVERTER_... */
QUENRIX_EXPORT(ViStatus) quenrix_QueryAnalyzerScenario(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 *scenario, ViChar controller[], ViInt32 *rxConnector,
                                                       ViInt32 *rfConverter);

/* Generator RF output, IQ, dual tone and routing. `instance` is the
   generator instance, 1..32. */
/** Switches the RF output of generator instance 1..32 on (VI_TRUE) or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorState(ViSession instrumentHandle, ViInt32 instance,
                                                         ViBoolean state);
/** Frequency (Hz, 70e6..6e9) and base level (dBm, -130..0) of generator instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorFrequencyLevel(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViReal64 frequency, ViReal64 level);
/** Digital gain of generator instance 1..32, in dB (-30..0). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorDigitalGain(ViSession instrumentHandle, ViInt32 instance,
                                                               ViReal64 digitalGain);
/** External attenuation at the output of generator instance 1..32, in dB (-50..90). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorExternalAttenuation(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViReal64 externalAttenuation);
/** Digital IQ sample rate of generator instance 1..32, in Hz; coerced to 1.92e6, 3.84e6, 7.68e6, 9.6e6,
    15.36e6, 19.2e6, 30.72e6 or 100e6. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorIQSampleRate(ViSession instrumentHandle, ViInt32 instance,
                                                                ViReal64 sampleRate);
/** Digital IQ transfer mode of generator instance 1..32: QUENRIX_VAL_IQ_TRANSFER_MODE_... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorIQTransferMode(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 mode);
/** What generator instance 1..32 sends: QUENRIX_VAL_GENERATOR_MODE_... (continuous wave, dual tone, ARB,
    list mode). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 mode);
/** Dual tone of generator instance 1..32: for source 1..2 its frequency offset (Hz, -40e6..40e6) and the
    level ratio of the two tones (dB, 0..30). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorDualToneSignal(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 source, ViReal64 frequency, ViReal64 ratio);
/** The output level of dual-tone source 1..2 of generator instance 1..32, in dBm. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorDualToneOutputLevel(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 source, ViReal64 *outputLevel);
/** A value of the digital IQ signal of generator instance 1..32: resultType 0 level (dBm), 1 peak envelope
    power (dBm), 2 crest factor (dB). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorIQSignalValues(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 resultType, ViReal64 *value);
/** Switches the use of one TX connector (QUENRIX_VAL_TX_CONNECTOR_..., 0..56) of the ZIZI extension unit by
    generator instance 1..32 on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorConnectors(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 txConnector, ViBoolean state);
/** The use of the ZIZI TX connectors by generator instance 1..32 in one call: after txConnector
    (QUENRIX_VAL_TX_CONNECTOR_...) the arraySize states of state. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorAllConnectors(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 txConnector, ViInt32 arraySize,
                                                                 ViBoolean state[]);
/** Stand-alone scenario of generator instance 1..32: txConnector QUENRIX_VAL_TX_CONNECTOR_... (0..56),
    rfConverter QUENRIX_VAL_TX_CONVERTER_... (0..7). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorStandAloneScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 txConnector, ViInt32 rfConverter);
/** IQ-out scenario of generator instance 1..32: txConnector QUENRIX_VAL_TX_CONNECTOR_... (0..56),
    txConverter QUENRIX_VAL_TX_CONVERTER_... (0..7). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorIQOutScenario(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 txConnector, ViInt32 txConverter);
/** The routing of generator instance 1..32: scenario QUENRIX_VAL_SCENARIO_..., master (controlling application, must
    hold 4096 bytes), txConnector and rfConverter as QUENRIX_VAL_TX_...; -1 for a field the instrument has not set. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorSignalRouting(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 *scenario, ViChar master[], ViInt32 *txConnector,
                                                             ViInt32 *rfConverter);
/** The reliability of generator instance 1..32: the indicator (0: valid), its message and additional
    information, each text of at most messageBufferSize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorReliability(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 messageBufferSize, ViInt32 *reliability,
                                                           ViChar reliabilityMessage[], ViChar additionalInfo[]);

/* Generator list mode: up to 2000 entries (indices 0..1999) of frequency,
   level, digital gain, dwell time and modulation, run from a start to a stop
   index. List mode is switched on with quenrix_ConfigureGeneratorMode
   (QUENRIX_VAL_GENERATOR_MODE_LIST). `instance` is the generator, 1..32. */
/** The whole list: listLength entries of frequencies (Hz, 70 MHz..6 GHz),
    levels (dBm, -130..13), digital gains (dB, -30..0), dwell times (s,
    0.0002..20) and modulation flags, in five commands. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorList(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 listLength, const ViReal64 frequencies[],
                                                        const ViReal64 levels[], const ViReal64 digitalGain[],
                                                        const ViReal64 dwelTime[], const ViBoolean modulation[]);
/** indexRange entries from startIndex (0..1999), each entry repeated
    indexRepetition (1..10000) times: frequency from startFrequency by
    frequencyIncrement (Hz), level from startPower by powerIncrement (dBm),
    dwellTime (s), gain from startGain by gainIncrement (dB). */
QUENRIX_EXPORT(ViStatus) quenrix_FillGeneratorList(ViSession instrumentHandle, ViInt32 instance, ViInt32 startIndex,
                                                   ViInt32 indexRange, ViInt32 indexRepetition,
                                                   ViReal64 startFrequency, ViReal64 frequencyIncrement,
                                                   ViReal64 startPower, ViReal64 powerIncrement, ViReal64 dwellTime,
                                                   ViBoolean reenable, ViBoolean modulation, ViReal64 startGain,
                                                   ViReal64 gainIncrement);
/** The part of the list that runs: startIndex below stopIndex, both 0..1999. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListRange(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 startIndex, ViInt32 stopIndex);
/** Where a continuous list goes on after its first pass, 1..2000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListStartPosition(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 startIndex);
/** repetition: QUENRIX_VAL_REPETITION_SING once, _CONT continuously. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 repetition);
/** The increment mode and the initial trigger condition, as the names of
    their catalogs (quenrix_QueryGeneratorIncrementModeCatalog and
    quenrix_QueryGeneratorIncrementInitialTriggerModeCatalog). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListStepping(ViSession instrumentHandle, ViInt32 instance,
                                                                ViString incrementMode,
                                                                ViString initialTriggerCondition);
/** connectorSet: QUENRIX_VAL_GLOBAL_OR_LIST_GLOB or _LIST (per entry). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListZIZIConnectorSet(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 connectorSet);
/** How often each of the first listLength (1..2000) entries is repeated. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListIndexRepetition(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 listLength,
                                                                       const ViInt32 repetitions[]);
/** One entry's repetitions: index 0..3999, repetitions 1..9981. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListSingleIndexRepetition(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViInt32 index,
                                                                             ViInt32 repetitions);
/** The reenable flags of the first listLength entries. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListIndexReenable(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 listLength, const ViBoolean reenable[]);
/** One entry's reenable flag, index 0..1999. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListSingleIndexReenable(ViSession instrumentHandle,
                                                                           ViInt32 instance, ViInt32 index,
                                                                           ViBoolean reenable);
/** The TX connectors entry `index` uses, one flag per connector of the ZIZI unit. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorListIndexZIZIUsage(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 index, ViInt32 arraySize,
                                                                      const ViBoolean ziziUsage[]);
/** Starts the list running continuously. */
QUENRIX_EXPORT(ViStatus) quenrix_InitiateListCycling(ViSession instrumentHandle, ViInt32 instance);
/** Runs the list once, from its start entry. */
QUENRIX_EXPORT(ViStatus) quenrix_InitiateListSingleCycle(ViSession instrumentHandle, ViInt32 instance);
/** Restarts the list at its start entry. */
QUENRIX_EXPORT(ViStatus) quenrix_RestartListGenerator(ViSession instrumentHandle, ViInt32 instance);
/** The number of entries the list holds. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorListLength(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 *listLength);
/** The entry that plays now (0..1999). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorActiveListIndex(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 *listIndex);
/** The reenable flags of the first listLength entries. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorListIndexReenable(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 listLength, ViBoolean reenable[]);
/** The repetitions of the first listLength entries. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorListIndexRepetition(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 listLength, ViInt32 repetitions[]);
/** The reenable flag of entry index (0..1999). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorListSingleIndexReenable(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 index, ViBoolean *reenable);
/** The repetitions of entry index (0..1999). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorListSingleIndexRepetition(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViInt32 index,
                                                                         ViInt32 *repetitions);
/** The names the increment mode takes, as text of at most arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorIncrementModeCatalog(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 arraySize, ViChar catalog[]);
/** The names the initial trigger condition takes, as text of at most arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorIncrementInitialTriggerModeCatalog(ViSession instrumentHandle,
                                                                                  ViInt32 instance,
                                                                                  ViInt32 arraySize,
                                                                                  ViChar catalog[]);

/** Arbitrary waveform playback: the generator plays a waveform file from the
    instrument's mass memory when its baseband mode is ARB
    (quenrix_ConfigureGeneratorMode, QUENRIX_VAL_GENERATOR_MODE_ARB); files get
    there with quenrix_WriteFromFileToInstrument. `instance` is the generator,
    1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBFile(ViSession instrumentHandle, ViInt32 instance,
                                                           ViString fileName);
/** range QUENRIX_VAL_ARB_SAMPLE_RANGE_FULL (the whole file) or _SUB (samples
    start..stop); start must be 0. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBFileSamplesSubrange(ViSession instrumentHandle,
                                                                          ViInt32 instance, ViInt32 range,
                                                                          ViInt32 start, ViInt32 stop);
/** Offset of the waveform from the carrier, Hz, -40 MHz..40 MHz. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBFrequencyOffset(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViReal64 frequencyOffset);
/** Samples played after the waveform. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBAditionalSamples(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 aditionalSamples);
/** repetition QUENRIX_VAL_REPETITION_SING or _CONT; statisticCount: cycles, 1..10000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 repetition, ViInt32 statisticCount);
/** Sets the ARB trigger state (retrigger) and its automatic download. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBTrigger(ViSession instrumentHandle, ViInt32 instance,
                                                              ViBoolean triggerState, ViBoolean automaticDownload);
/** source: a name of quenrix_QueryGeneratorARBTriggerSourceCatalog. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBTriggerSource(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViString source);
/** slope: QUENRIX_VAL_SLOPE_REDG or _FEDG. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBTriggerSlope(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 slope);
/** Delay after the trigger, s, 0..100. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBTriggerDelay(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViReal64 delay);
/** triggerMode: QUENRIX_VAL_ARB_SEGMENT_MODE_CSE, _CONT or _AUTO. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBMultisegmentFileTrigger(ViSession instrumentHandle,
                                                                              ViInt32 instance, ViInt32 triggerMode);
/** Fires the ARB trigger. */
QUENRIX_EXPORT(ViStatus) quenrix_TriggerGeneratorARB(ViSession instrumentHandle, ViInt32 instance);
/** Moves a multisegment file to its next segment. */
QUENRIX_EXPORT(ViStatus) quenrix_TriggerGeneratorMultisegmentARB(ViSession instrumentHandle, ViInt32 instance);
/** The delays of the four markers (arraySize 4), in samples. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBMarkerDelay(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 arraySize, const ViInt32 markers[]);
/** User-defined markers: the period (samples), the edge they start with
    (QUENRIX_VAL_SLOPE_REDG or _FEDG) and, for each of the four markers
    (arraySize 4), its position when its state is 1, else off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorARBUserDefinedMarker(ViSession instrumentHandle,
                                                                        ViInt32 instance, ViInt32 period,
                                                                        ViInt32 startWith, ViInt32 arraySize,
                                                                        const ViBoolean positionState[],
                                                                        const ViInt32 position[]);
/** Clears the user-defined markers. */
QUENRIX_EXPORT(ViStatus) quenrix_GeneratorARBClearUserDefinedMarker(ViSession instrumentHandle, ViInt32 instance);
/** The loaded file's clock rate (Hz). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBClockRate(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 *clockRate);
/** The loaded file's number of samples. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBNumberOfSamples(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 *numberOfSamples);
/** The loaded file's level offset (dB, RMS below full scale). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBLevelOffset(ViSession instrumentHandle, ViInt32 instance,
                                                              ViReal64 *levelOffset);
/** The loaded file's peak offset (dB, peak relative to full scale). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBPeakOffset(ViSession instrumentHandle, ViInt32 instance,
                                                             ViReal64 *peakOffset);
/** QUENRIX_VAL_ARB_CRC_PROTECTION_NO, _YES, or _NAV when no file is loaded. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBCRCProtection(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 *crcProtection);
/** The loaded file's date, as text of at most arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBFileDate(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 arraySize, ViChar fileDate[]);
/** The loaded file's options, as text of at most arraySize - 1 characters (arraySize at least 1). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBFileOption(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 arraySize, ViChar fileOption[]);
/** The loaded file's version, as text of at most arraySize - 1 characters (arraySize at least 1). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBFileVersion(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 arraySize, ViChar fileVersion[]);
/** type QUENRIX_VAL_ARB_PATH_TYPE_FILE ("ARB File") or _ABSOLUTE ("ARB Get File
    With Abs Path"); both read "FILE?". The attribute
    QUENRIX_ATTR_ARB_FILE_ABSOLUTE_PATH reads the absolute path. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBFilePath(ViSession instrumentHandle, ViInt32 instance, ViInt32 type,
                                                           ViInt32 arraySize, ViChar filePath[]);
/** A multisegment file's clock rate (Hz). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentClockRate(ViSession instrumentHandle,
                                                                        ViInt32 instance, ViInt32 *clockRate);
/** A multisegment file's duration (s). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentDuration(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViReal64 *duration);
/** The segment that plays now: its number (-1 when there is none) and its name, at most arraySize - 1
    characters (empty when there is none). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentCurrentSegment(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViInt32 arraySize,
                                                                             ViInt32 *segmentNumber,
                                                                             ViChar segmentName[]);
/** The number of the segment that plays now (-1 when there is none). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentCurrentSegmentNumber(ViSession instrumentHandle,
                                                                                   ViInt32 instance,
                                                                                   ViInt32 *segmentNumber);
/** The number of the segment that plays next. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentNextSegment(ViSession instrumentHandle,
                                                                          ViInt32 instance, ViInt32 *segmentNumber);
/** The segments' names as one text of at most arraySize - 1 characters;
    returnedValues (may be VI_NULL) receives the length of the whole text. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentName(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 arraySize, ViChar names[],
                                                                   ViInt32 *returnedValues);
/** The number of each segment, at most arraySize values; returnedValues (may be VI_NULL) receives
    the number of values the instrument sent. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentNumber(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 arraySize, ViInt32 numbers[],
                                                                     ViInt32 *returnedValues);
/** The samples of each segment, at most arraySize values (returnedValues may be VI_NULL). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentSamples(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 arraySize, ViInt32 samples[],
                                                                      ViInt32 *returnedValues);
/** The peak offset of each segment (dB), at most arraySize values (returnedValues may be VI_NULL). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentPeakOffset(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViInt32 arraySize,
                                                                         ViReal64 peakOffset[],
                                                                         ViInt32 *returnedValues);
/** The peak-to-average ratio of each segment (dB), at most arraySize values (returnedValues may be VI_NULL).
     */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBMultisegmentPeakToAverageRatio(ViSession instrumentHandle,
                                                                                 ViInt32 instance, ViInt32 arraySize,
                                                                                 ViReal64 levelOffset[],
                                                                                 ViInt32 *returnedValues);
/** Progress of the playback: time counted (ms), completed cycles and the
    current sample. The instance is sent as given. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBProgressFileProcessing(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViInt32 *countTime,
                                                                         ViInt32 *cycles, ViInt32 *samplesCurrent);
/** The ARB trigger sources, as text of at most arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorARBTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 arraySize, ViChar catalog[]);

/* Sequencer: the generator plays a list of entries, each a waveform of the
   sequencer's pool at its own frequency and level, for its dwell time or a
   number of ARB cycles. The pool holds ARB files of the instrument's mass
   memory (quenrix_WriteFromFileToInstrument puts them there) and is
   downloaded into the ARB RAM before the sequencer is switched on. Most
   direct commands here send `instance` (the generator, 1..32) as given, and
   pool and entry indices (0-based) as given; the instrument refuses what it
   does not have. */
/** Switches the sequencer of generator instance 1..32 on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerState(ViSession instrumentHandle, ViInt32 instance,
                                                         ViBoolean sequencerState);
/** repetition QUENRIX_VAL_REPETITION_SING (the list once) or _CONT (over and over). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurSequenceRepetition(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 repetition);
/** ziziConnector QUENRIX_VAL_GLOBAL_OR_LIST_GLOB (one connector set for all entries) or _LIST (per entry). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerZIZIConnector(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 ziziConnector);
/** The measurement that advances entries of increment QUENRIX_VAL_SEQUENCER_INCREMENT_MEAS: a name of
    quenrix_ConfigureSequencerMeasurementSourceCatalog. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerMeasurementForTriggering(ViSession instrumentHandle,
                                                                            ViInt32 instance,
                                                                            ViString measurementForTriggering);
/** The trigger that starts the sequencer once it is on: a name of
    quenrix_ConfigureSequencerTriggerSourceCatalog ("Manual": quenrix_SequencerTriggerManually). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerSourceForTriggering(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViString sourceForTriggering);
/** How long the sequencer waits for its trigger before its reliability says so, s, 0.01..300. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerTriggerTimeout(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViReal64 triggerTimeout);
/** Fires the sequencer's manual trigger: starts a sequencer that waits for it, or moves on from an entry
    of increment QUENRIX_VAL_SEQUENCER_INCREMENT_USER or _TRIG. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerTriggerManually(ViSession instrumentHandle, ViInt32 instance);
/** The names quenrix_ConfigureSequencerMeasurementForTriggering takes, as text of at most arraySize - 1
    characters; instance as given. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerMeasurementSourceCatalog(ViSession instrumentHandle,
                                                                            ViInt32 instance, ViInt32 arraySize,
                                                                            ViChar catalog[]);
/** The names quenrix_ConfigureSequencerSourceForTriggering takes, as text of at most arraySize - 1
    characters; instance as given. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 arraySize, ViChar catalog[]);
/** Delay of the restart marker, s, 0..0.1. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerRestartMarkerDelay(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViReal64 restartMarkerDelay);
/** Delay of waveform marker 1..4, s, 0..0.1. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerWaveformMarkerDelay(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 waveformMarker, ViReal64 delay);
/** The delays of the restart marker and of waveform markers 2, 3 and 4 in one command, s, each 0..0.1;
    instance as given. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerMarkerDelays(ViSession instrumentHandle, ViInt32 instance,
                                                                ViReal64 restartMarker, ViReal64 marker2,
                                                                ViReal64 marker3, ViReal64 marker4);
/** VI_TRUE while the sequencer runs and its current entry's waveform is in the downloaded pool. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerSignal(ViSession instrumentHandle, ViInt32 instance,
                                                      ViBoolean *sequencerSignal);
/** The index of the entry the sequencer plays now (the start entry while it is off or waits). */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerIndex(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32 *sequencerIndex);
/** The options the list's waveforms need, as text of at most arraySize - 1 characters; instance as given. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerUsedOptions(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 arraySize, ViChar usedOptions[]);
/** The reliability of the sequencer of generator instance 1..32: the indicator (0: valid), its message and
    additional information, each text of at most messageBufferSize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerReliability(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 messageBufferSize, ViInt32 *reliability,
                                                           ViChar reliabilityMessage[], ViChar additionalInfo[]);
/* The waveform pool */
/** Adds the ARB file fileName of the instrument's mass memory to the pool (it is checked as it is added). */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerAddARBFile(ViSession instrumentHandle, ViInt32 instance,
                                                     ViString fileName);
/** Removes the files at the arraySize pool indices from the pool; the files after them move up. */
QUENRIX_EXPORT(ViStatus) quenrix_RemoveSequencerARBFiles(ViSession instrumentHandle, ViInt32 instance,
                                                         ViUInt32 arraySize, const ViInt32 indices[]);
/** Empties the pool. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerClearARBPool(ViSession instrumentHandle, ViInt32 instance);
/** Downloads the pool's files into the ARB RAM; a pool that is empty or does not fit is refused. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerDownloadToARBRAM(ViSession instrumentHandle, ViInt32 instance);
/** Whether the pool fits the ARB RAM: QUENRIX_VAL_SEQUENCER_POOL_STATE_YES, _NO, or _NAV for an empty pool. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFilePoolValid(ViSession instrumentHandle, ViInt32 instance,
                                                                ViInt32 *valid);
/** Whether the pool as it is now is downloaded: QUENRIX_VAL_SEQUENCER_POOL_STATE_YES, _NO, or _NAV for an
    empty pool. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFilePoolDownloaded(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 *downloaded);
/** The ARB RAM the pool needs, in samples (the sum of its files' samples). */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBRAMRequired(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 *ramRequired);
/** The size of the ARB RAM, in samples. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerRAMTotal(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 *ramTotal);
/** The highest index of the pool (-1 while it is empty). */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerMaximumIndex(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 *maximumIndex);
/* One file of the pool by its index; an index the pool does not have is the instrument's error. Texts
   are of at most arraySize - 1 characters; instance, index and pointers are not checked. */
/** The name of the file at index, in double quotes. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileName(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 index, ViUInt32 arraySize, ViChar fileName[]);
/** The absolute path of the file at index, in double quotes. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFilePath(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 index, ViUInt32 arraySize, ViChar filePath[]);
/** The options the file at index needs (its options text), in double quotes. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileReqOptions(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 index, ViUInt32 arraySize,
                                                                 ViChar requiredOptions[]);
/** The reliability message of the file at index, in double quotes. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileReliabilityMessage(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViInt32 index,
                                                                         ViUInt32 arraySize,
                                                                         ViChar reliabilityMessage[]);
/** The sample rate of the file at index, Hz. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileSampleRate(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 index, ViInt32 *sampleRate);
/** The number of samples of the file at index. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileNumberOfSamples(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 index, ViInt32 *numberOfSamples);
/** Whether the file at index carries a checksum: 1 yes, 0 no. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileCRCProtection(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 index, ViInt32 *crcProtection);
/** The reliability indicator of the file at index (0: fine; 45: it does not fit the ARB RAM). */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileReliabilityIndicator(ViSession instrumentHandle,
                                                                           ViInt32 instance, ViInt32 index,
                                                                           ViInt32 *reliabilityIndicator);
/** The duration of the file at index, s (samples over sample rate). */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileDuration(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 index, ViReal64 *duration);
/** The peak offset of the file at index, dB (peak relative to full scale). */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFilePeakOffset(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 index, ViReal64 *peakOffset);
/** The peak-to-average ratio of the file at index, dB. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFilePeakToAvgRatio(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 index, ViReal64 *peakToAvgRatio);
/* Every file of the pool, in pool order. A text is cut to arraySize - 1 characters; an array receives at
   most arraySize values, and returnedValues (may be VI_NULL) the number the instrument sent, which may
   be more. An empty pool answers "" or one NAV value. Instance and pointers are not checked. */
/** The files' names, in double quotes, comma-separated. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllNames(ViSession instrumentHandle, ViInt32 instance,
                                                               ViUInt32 arraySize, ViChar fileNames[]);
/** The files' absolute paths, in double quotes, comma-separated. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllPaths(ViSession instrumentHandle, ViInt32 instance,
                                                               ViUInt32 arraySize, ViChar filePaths[]);
/** The options each file needs, in double quotes, comma-separated. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllReqOptions(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViUInt32 arraySize, ViChar requiredOptions[]);
/** The files' reliability messages, in double quotes, comma-separated. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllReliabilityMessages(ViSession instrumentHandle,
                                                                             ViInt32 instance, ViUInt32 arraySize,
                                                                             ViChar reliabilityMessages[]);
/** The files' sample rates, Hz. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllSampleRates(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViUInt32 arraySize, ViInt32 sampleRates[],
                                                                     ViInt32 *returnedValues);
/** The files' numbers of samples. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllNumbersOfSamples(ViSession instrumentHandle,
                                                                          ViInt32 instance, ViUInt32 arraySize,
                                                                          ViInt32 numberOfSamples[],
                                                                          ViInt32 *returnedValues);
/** Whether each file carries a checksum: 1 yes, 0 no. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileCRCAllProtections(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViUInt32 arraySize, ViInt32 crcProtection[],
                                                                        ViInt32 *returnedValues);
/** The files' reliability indicators. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllReliabilityIndicators(ViSession instrumentHandle,
                                                                               ViInt32 instance, ViUInt32 arraySize,
                                                                               ViInt32 reliabilityIndicators[],
                                                                               ViInt32 *returnedValues);
/** The files' durations, s. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllDurations(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViUInt32 arraySize, ViReal64 duration[],
                                                                   ViInt32 *returnedValues);
/** The files' peak offsets, dB. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllPeakOffsets(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViUInt32 arraySize, ViReal64 peakOffset[],
                                                                     ViInt32 *returnedValues);
/** The files' peak-to-average ratios, dB. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerARBFileAllPeakToAvgRatios(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViUInt32 arraySize,
                                                                         ViReal64 peakToAvgRatio[],
                                                                         ViInt32 *returnedValues);

/* Sequencer list: up to 2000 entries (indices 0..1999), each a signal (a
   file of the pool), an RF frequency, an RMS level, a digital gain, a dwell
   time, a number of ARB cycles, what moves the sequencer on to the next
   entry and when that takes effect, and the TX connectors in use. The
   direct commands send `instance` and `index` as given. */
/** Appends numberOfNewEntries (1..2147483647) entries of default values to the list of generator instance
    1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerListCreateNewEntries(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 numberOfNewEntries);
/** Inserts an entry of default values at index; the entries from there on move down by one. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryInsert(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 index);
/** Deletes the entry at index; the entries after it move up by one. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryDelete(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 index);
/** Swaps the entry at index with the one before it. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryMoveUp(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 index);
/** Swaps the entry at index with the one after it. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryMoveDown(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 index);
/** Deletes every entry of the list. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryClear(ViSession instrumentHandle, ViInt32 instance);
/** The entry the sequencer starts from (0 .. the highest index); set while it runs, it starts there again. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListCurrentIndex(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 currentIndex);
/** Reads the sequencer's maximum index, as quenrix_QuerySequencerMaximumIndex does. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerListEntryMaxIndex(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 *maxIndex);
/** The signal of the entry at index: the name of a file of the pool, sent in single quotes as given
    (VI_NULL is refused). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListSignal(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 index, ViString signal);
/** The RF frequency of the entry at index, Hz, 70e6..6e9. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListFrequency(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 index, ViReal64 frequency);
/** The RMS level of the entry at index, dBm; sent unchecked. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListLevel(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 index, ViReal64 level);
/** The digital gain of the entry at index, dB, -30..0. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListDigitalGain(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 index, ViReal64 digitalGain);
/** The dwell time of the entry at index, s, 0.0002..20. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListDwellTime(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 index, ViReal64 dwellTime);
/** The number of times the entry at index plays its waveform, 1..10000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListARBCycles(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 index, ViInt32 arbCycles);
/** What moves the sequencer on from the entry at index: QUENRIX_VAL_SEQUENCER_INCREMENT_DTIM (its dwell
    time), _ACYC (its ARB cycles), _USER, _MEAS or _TRIG (0..4). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListIncrement(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 index, ViInt32 listIncrement);
/** When the move from the entry at index takes effect: QUENRIX_VAL_SEQUENCER_TRANSITION_IMM, _RMAR or
    _WMA1.._WMA4 (0..5). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListIncTransition(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 index, ViInt32 incTransition);
/** The TX connectors the entry at index uses: arraySize flags, 1 for a connector in use. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListZIZI(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 index, ViUInt32 arraySize,
                                                            const ViBoolean usage[]);
/* All entries at once: the first arraySize entries get the values, in one command; a list shorter than
   that grows to arraySize entries. */
/** The frequencies, Hz, 70e6..6e9. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllFrequencies(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViUInt32 arraySize,
                                                                      const ViReal64 frequencies[]);
/** The RMS levels, dBm. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllLevels(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViUInt32 arraySize, const ViReal64 levels[]);
/** The digital gains, dB, -30..0. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllDigitalGains(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViUInt32 arraySize,
                                                                       const ViReal64 digitalGains[]);
/** The dwell times, s, 0.0002..20. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllDwellTimes(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViUInt32 arraySize, const ViReal64 dwellTimes[]);
/** The numbers of ARB cycles, 1..10000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllARBCycles(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViUInt32 arraySize, const ViInt32 arbCycles[]);
/** The increments, QUENRIX_VAL_SEQUENCER_INCREMENT_... (sent as numbers, unchecked). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllIncrements(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViUInt32 arraySize,
                                                                     const ViInt32 listIncrements[]);
/** The transitions, QUENRIX_VAL_SEQUENCER_TRANSITION_... (0..5); one outside the table is refused and
    nothing is sent. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllIncTransitions(ViSession instrumentHandle,
                                                                         ViInt32 instance, ViUInt32 arraySize,
                                                                         const ViInt32 incTransitions[]);
/** The signals: file names of the pool, each in single quotes, comma-separated ("'a.wv','b.wv'"), sent as
    given (VI_NULL is refused). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListAllSignals(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViString signals);
/* Filling: the instrument computes range entries from startIndex, each field that is not kept as its
   start value plus the entry's position times its increment, when the fill is applied. */
/** startIndex 0..1999, range 1..2000; the fields whose keep flag is VI_TRUE stay as they are. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListFilling(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 startIndex, ViInt32 range,
                                                               ViBoolean frequencyKeep, ViBoolean digitalGainKeep,
                                                               ViBoolean levelKeep);
/** The fill's start frequency (Hz, 70e6..6e9) and its increment per entry (Hz). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListFillingFrequency(ViSession instrumentHandle,
                                                                        ViInt32 instance, ViReal64 startValue,
                                                                        ViReal64 increment);
/** The fill's start level (dBm) and its increment per entry (dB). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListFillingLevel(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViReal64 startValue, ViReal64 increment);
/** The fill's start digital gain (dB, -30..0) and its increment per entry (dB). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSequencerListFillingDigitalGain(ViSession instrumentHandle,
                                                                          ViInt32 instance, ViReal64 startValue,
                                                                          ViReal64 increment);
/** Fills the list as set; the list grows to hold the range. */
QUENRIX_EXPORT(ViStatus) quenrix_SequencerListFillingApply(ViSession instrumentHandle, ViInt32 instance);
/* What the list reads back */
/** The sample rate of the signal of the entry at index, Hz. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerListSampleRate(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 index, ViInt32 *sampleRate);
/** The sample rate of every entry's signal, Hz: at most arraySize values; returnedValues (may be VI_NULL)
    receives the number the instrument sent. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerListAllSampleRates(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViUInt32 arraySize, ViInt32 sampleRates[],
                                                                  ViInt32 *returnedValues);
/** How long the entry at index plays before the sequencer moves on, s (its dwell time, or its ARB cycles
    times its waveform's duration). */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerListTransitionTime(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 index, ViReal64 *transitionTime);
/** The transition times of the entries from index to the last, s: at most arraySize values;
    returnedValues (may be VI_NULL) receives the number the instrument sent. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerListAllTransitionTimes(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 index, ViInt32 arraySize,
                                                                      ViReal64 transitionTimes[],
                                                                      ViInt32 *returnedValues);
/** The signals an entry can take (the pool's files), in double quotes, comma-separated, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerListSignalsCatalog(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 arraySize, ViChar catalog[]);

/* ------------------------------------------------------------------------
 * Measurements
 * ---------------------------------------------------------------------- */
/* Measurement control, status and trigger-source catalogs of every measurement. */
/** Starts the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasInit(ViSession instrumentHandle, ViInt32 instance);
/** Aborts the power measurement of instance 1..32; its results are discarded. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasAbort(ViSession instrumentHandle, ViInt32 instance);
/** Stops the power measurement of instance 1..32; the results so far stay readable. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasStop(ViSession instrumentHandle, ViInt32 instance);
/** Starts the spectrum measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasInit(ViSession instrumentHandle, ViInt32 instance);
/** Aborts the spectrum measurement of instance 1..32; its results are discarded. */
QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasAbort(ViSession instrumentHandle, ViInt32 instance);
/** Stops the spectrum measurement of instance 1..32; the results so far stay readable. */
QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasStop(ViSession instrumentHandle, ViInt32 instance);
/** Starts the FFT spectrum measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasInit(ViSession instrumentHandle, ViInt32 instance);
/** Aborts the FFT spectrum measurement of instance 1..32; its results are discarded. */
QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasAbort(ViSession instrumentHandle, ViInt32 instance);
/** Stops the FFT spectrum measurement of instance 1..32; the results so far stay readable. */
QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasStop(ViSession instrumentHandle, ViInt32 instance);
/** Starts the IQ versus slot measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasInit(ViSession instrumentHandle, ViInt32 instance);
/** Aborts the IQ versus slot measurement of instance 1..32; its results are discarded. */
QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasAbort(ViSession instrumentHandle, ViInt32 instance);
/** Stops the IQ versus slot measurement of instance 1..32; the results so far stay readable. */
QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasStop(ViSession instrumentHandle, ViInt32 instance);
/** Starts the IQ recorder measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasInit(ViSession instrumentHandle, ViInt32 instance);
/** Aborts the IQ recorder measurement of instance 1..32; its results are discarded. */
QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasAbort(ViSession instrumentHandle, ViInt32 instance);
/** Stops the IQ recorder measurement of instance 1..32; the results so far stay readable. */
QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasStop(ViSession instrumentHandle, ViInt32 instance);
/** Starts the external power sensor measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorInit(ViSession instrumentHandle, ViInt32 instance);
/** Aborts the external power sensor measurement of instance 1..32; its results are discarded. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorAbort(ViSession instrumentHandle, ViInt32 instance);
/** Stops the external power sensor measurement of instance 1..32; the results so far stay readable. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorStop(ViSession instrumentHandle, ViInt32 instance);
/** Aborts the path loss measurement of instance 1..32; its results are discarded. */
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasAbort(ViSession instrumentHandle, ViInt32 instance);
/** Stops the path loss measurement of instance 1..32; the results so far stay readable. */
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasStop(ViSession instrumentHandle, ViInt32 instance);
/** Clears the path loss results of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasClear(ViSession instrumentHandle, ViInt32 instance);
/** The state of the power measurement of instance 1..32: mainState QUENRIX_VAL_MAIN_STATE_..., syncState QUENRIX_VAL_SYNC_STATE_...,
    resourcesState QUENRIX_VAL_RESOURCES_STATE_... */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 *mainState, ViInt32 *syncState,
                                                           ViInt32 *resourcesState);
/** The state of the spectrum measurement of instance 1..32: mainState QUENRIX_VAL_MAIN_STATE_..., syncState QUENRIX_VAL_SYNC_STATE_...,
    resourcesState QUENRIX_VAL_RESOURCES_STATE_... */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySpectrumMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
/** The state of the FFT spectrum measurement of instance 1..32: mainState QUENRIX_VAL_MAIN_STATE_..., syncState QUENRIX_VAL_SYNC_STATE_...,
    resourcesState QUENRIX_VAL_RESOURCES_STATE_... */
QUENRIX_EXPORT(ViStatus) quenrix_QueryFFTMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 *mainState, ViInt32 *syncState,
                                                           ViInt32 *resourcesState);
/** The state of the IQ versus slot measurement of instance 1..32: mainState QUENRIX_VAL_MAIN_STATE_..., syncState QUENRIX_VAL_SYNC_STATE_...,
    resourcesState QUENRIX_VAL_RESOURCES_STATE_... */
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQvsSlotMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
/** The state of the IQ recorder measurement of instance 1..32: mainState QUENRIX_VAL_MAIN_STATE_..., syncState QUENRIX_VAL_SYNC_STATE_...,
    resourcesState QUENRIX_VAL_RESOURCES_STATE_... */
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQRecorderMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
/** The state of the external power sensor measurement of instance 1..32: mainState QUENRIX_VAL_MAIN_STATE_..., syncState QUENRIX_VAL_SYNC_STATE_...,
    resourcesState QUENRIX_VAL_RESOURCES_STATE_... */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrSensorStatus(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 *mainState, ViInt32 *syncState,
                                                      ViInt32 *resourcesState);
/** The state of the path loss measurement of instance 1..32: mainState QUENRIX_VAL_MAIN_STATE_..., syncState QUENRIX_VAL_SYNC_STATE_...,
    resourcesState QUENRIX_VAL_RESOURCES_STATE_... */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPathlossMeasurementStatus(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState);
/** The trigger sources the power measurement of instance 1..32 offers, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
/** The trigger sources the spectrum measurement of instance 1..32 offers, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QuerySpectrumMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
/** The trigger sources the FFT spectrum measurement of instance 1..32 offers, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryFFTMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
/** The trigger sources the IQ versus slot measurement of instance 1..32 offers, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQvsSlotMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
/** The trigger sources the IQ recorder measurement of instance 1..32 offers, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQRecorderMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);

/* Power measurement configuration. */
/** Measurement length and step length of the power measurement of instance 1..32, in s (step length 50e-6..1). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameters(ViSession instrumentHandle, ViInt32 instance,
                                                            ViReal64 measurementLength, ViReal64 stepLength);
/** Loads a predefined set of settings (a name of quenrix_QueryPwrMeasPredefinedSetsCatalog) into the
    power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasPredefinedSet(ViSession instrumentHandle, ViInt32 instance,
    ViString predefinedSet);
/** The names of the predefined sets of the power measurement of instance 1..32, as text of at most arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasPredefinedSetsCatalog(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViChar catalog[]);
/** Repetition (QUENRIX_VAL_REPETITION_...) and statistic count (1..1000 steps) of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 repetition, ViInt32 statisticCount);
/** Filter of the power measurement of instance 1..32: filterType QUENRIX_VAL_POWER_FILTER_..., bandwidth in Hz for the Gauss
    (1e3..10e6) and bandpass filters (coerced to the instrument's bandwidths), unused for the others. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasFilter(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 filterType, ViReal64 bandwidth);
/** Time-out of the power measurement of instance 1..32, as the instrument counts it ("POW:TOUT"). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTimeout(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 timeout);
/** Result mode of the power measurement of instance 1..32: QUENRIX_VAL_POWER_RESULT_MODE_... (power or statistics). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasResultMode(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 mode);
/** Trigger of the power measurement of instance 1..32: source (a name of the trigger source catalog), slope QUENRIX_VAL_SLOPE_...,
    threshold (dB, -50..0), offset (s, 0..1), mode QUENRIX_VAL_POWER_TRIGGER_MODE_..., triggerTimeout (s, 0.01..300). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTrigger(ViSession instrumentHandle, ViInt32 instance,
                                                         ViString source, ViInt32 slope, ViReal64 threshold,
                                                         ViReal64 offset, ViInt32 mode, ViReal64 triggerTimeout);
/** Switches the trigger time-out of the power measurement of instance 1..32 on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePowerMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean state);
/** Minimum trigger gap of the power measurement of instance 1..32, in s (0..0.01). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTriggerGap(ViSession instrumentHandle, ViInt32 instance,
                                                            ViReal64 gap);
/** TX increment timing of the power measurement of instance 1..32: QUENRIX_VAL_TX_INCREMENT_TIMING_... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTriggerTXIncrementTiming(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 txIncrementTiming);
/** Whether the power measurement of instance 1..32 uses one parameter set for all steps or one per step:
    QUENRIX_VAL_GLOBAL_OR_LIST_... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterSetMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 parameterSet);
/** Parameter set parameterList (0..31) of the power measurement of instance 1..32: filterType QUENRIX_VAL_POWER_FILTER_...,
    bandwidth (Hz), stepLength and measurementLength (s), trigger offset (s). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasSingleParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 parameterList, ViInt32 filterType, ViReal64 bandwidth, ViReal64 stepLength, ViReal64 measurementLength,
    ViReal64 offset);
/** Every parameter set of the power measurement of instance 1..32 in one call: arraySize entries of filter type, step length,
    measurement length and trigger offset (s). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, const ViInt32 filterType[], const ViReal64 stepLength[], const ViReal64 measurementLength[],
    const ViReal64 offset[]);
/** The bandwidths (Hz) of arraySize (0..1999) parameter sets of the power measurement of instance 1..32 for filterType
    QUENRIX_VAL_POWER_FILTER_GAUS or _BAND. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterBandwidth(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 filterType, const ViReal64 bandwidth[]);
/** Loads the predefined set predefinedSet into parameter set parameterSet (0..31) of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterPredefinedSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 parameterSet, ViString predefinedSet);
/** The predefined sets a parameter set of the power measurement of instance 1..32 can load, as text of at most
    arraySize - 1 characters. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasParameterPredefinedSetsCatalog(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 arraySize, ViChar catalog[]);
/** List mode of the power measurement of instance 1..32: on or off, and the steps startIndex (0..1999) to stopIndex (0..3999). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListRange(ViSession instrumentHandle, ViInt32 instance,
                                                           ViBoolean state, ViInt32 startIndex, ViInt32 stopIndex);
/** The list of the power measurement of instance 1..32: listLength (1..2000) step frequencies (Hz, 70e6..6e9) and expected
    nominal powers (dBm, -55..55). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasList(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 listLength, const ViReal64 frequencies[],
                                                      const ViReal64 expNomPower[]);
/** The number of steps in the list of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPowerMeasurementListLength(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *listLength);
/** TX increment timing of the list of the power measurement of instance 1..32: QUENRIX_VAL_TX_INCREMENT_TIMING_... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListTXIncrementTiming(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 timing);
/** Switches the capture of IQ data in the list mode of the power measurement of instance 1..32 on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIQDataCapture(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean captureIQData);
/** Unit of the captured IQ data of the power measurement of instance 1..32: QUENRIX_VAL_MAGNITUDE_UNIT_... (volt or raw). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListMagnitudeUnit(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 magnitudeUnit);
/** Whether the power measurement of instance 1..32 uses one ZIZI connector for all steps or one per step:
    QUENRIX_VAL_GLOBAL_OR_LIST_... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIConnectorMode(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 ziziConnectorMode);
/** Step listIndex (0..1999) of the list of the power measurement of instance 1..32: frequency (Hz, 70e6..6e9) and expected
    nominal power (dBm, -55..55). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndex(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 listIndex, ViReal64 frequency,
                                                           ViReal64 expNominalPower);
/** The ZIZI connector (0..41) of step listIndex (0..3999) of the list of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIConnector(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 ziziConnector);
/** The ZIZI connectors of the first arraySize steps of the list of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 arraySize, const ViInt32 ziziConnectors[]);
/** Switches the IQ data of step index (0..3999) of the list of the power measurement of instance 1..32 on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleIQDataEnable(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViBoolean iqdata);
/** Switches the IQ data of the first listLength (0..1999) steps of the list of the power measurement of instance 1..32 on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIQDataEnable(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViBoolean iqdata[]);
/** How often step index (0..3999) of the list of the power measurement of instance 1..32 is measured (1..10000). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleIndexRepetition(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 index, ViInt32 repetitions);
/** How often each of the first listLength steps of the list of the power measurement of instance 1..32 is measured. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexRepetition(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViInt32 repetitions[]);
/** Whether step index (0..3999) of the list of the power measurement of instance 1..32 waits for a new trigger. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleRetrigger(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViBoolean retrigger);
/** Whether each of the first listLength steps of the list of the power measurement of instance 1..32 waits for a new trigger. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListRetrigger(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViBoolean retrigger[]);
/** The parameter set (0..31) of step index (0..3999) of the list of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViInt32 parameterSet);
/** The parameter sets of the first listLength (0..1999) steps of the list of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListParameterSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViInt32 parameterSet[]);

/* Power measurement results. Arrays receive at most arraySize values; a
   positive result is the number of values the response held when it held more. */
/** The last results of the power measurement of instance 1..32 in dBm: resultType QUENRIX_VAL_RESULT_TYPE_..., detectorType
    QUENRIX_VAL_DETECTOR_... (peak: MIN or MAX); reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                              ViInt32 detectorType, ViInt32 arraySize, ViInt32 *reliability,
                                              ViReal64 power[], ViInt32 *returnedValues);
/** Starts the power measurement of instance 1..32, waits for it and returns its results as quenrix_FetchPwrMeas does (dBm). */
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                             ViInt32 detectorType, ViInt32 arraySize, ViInt32 *reliability,
                                             ViReal64 power[], ViInt32 *returnedValues);
/** The last result of step stepIndex of the list of the power measurement of instance 1..32 in dBm, by resultType and
    detectorType as for quenrix_FetchPwrMeas; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasListMode(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 resultType, ViInt32 detectorType, ViInt32 stepIndex,
                                                      ViInt32 *reliability, ViReal64 *power);
/** Starts the power measurement of instance 1..32, waits for it and returns one list step's result as
    quenrix_FetchPwrMeasListMode does (dBm). */
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                                     ViInt32 detectorType, ViInt32 stepIndex, ViInt32 *reliability,
                                                     ViReal64 *power);
/** The standard deviations (dB) of the last results of the power measurement of instance 1..32; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasStandardDeviation(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 standardDeviation[], ViInt32 *returnedValues);
/** Starts the power measurement of instance 1..32, waits for it and returns the standard deviations (dB). */
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasStandardDeviation(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 standardDeviation[], ViInt32 *returnedValues);
/** The standard deviation (dB) of step stepIndex of the list of the power measurement of instance 1..32; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasStandardDeviationListMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 stepIndex, ViInt32 *reliability, ViReal64 *standardDeviation);
/** Starts the power measurement of instance 1..32, waits for it and returns the standard deviation (dB) of one list step. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasStandardDeviationListMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 stepIndex, ViInt32 *reliability, ViReal64 *standardDeviation);
/** The per-value error codes (QUENRIX_VAL_ERROR_CODE_..., -1 for one not known) of the results of the
    power measurement of instance 1..32 by resultType and detectorType; at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasErrorCodes(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                                   ViInt32 detectorType, ViInt32 arraySize, ViInt32 errorCodes[],
                                                   ViInt32 *returnedValues);
/** The error code (QUENRIX_VAL_ERROR_CODE_...) of the result of step stepIndex of the list of the
    power measurement of instance 1..32, by resultType and detectorType. */
QUENRIX_EXPORT(ViStatus) quenrix_PowerMeasurementErrorCodesListMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 stepIndex, ViInt32 resultType, ViInt32 detectorType, ViInt32 *errorCode);
/** The error codes (QUENRIX_VAL_ERROR_CODE_...) of the standard deviations of the power measurement of instance 1..32; at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasStandardDeviationErrorCodes(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 errorCodes[], ViInt32 *returnedValues);
/** The error code (QUENRIX_VAL_ERROR_CODE_...) of the standard deviation of step stepIndex of the
    list of the power measurement of instance 1..32. */
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasStandardDeviationErrorCodeListMode(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 stepIndex, ViInt32 *errorCode);
/** The IQ data of step index of the power measurement of instance 1..32 (volt or raw, quenrix_ConfigurePwrMeasListMagnitudeUnit);
    reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQData(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                    ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
                                                    ViInt32 *returnedValues);
/** Starts the power measurement of instance 1..32, waits for it and returns the IQ data of step index as
    quenrix_FetchPwrMeasIQData does. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasIQData(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                   ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
                                                   ViInt32 *returnedValues);
/** The IQ data of result resultIndex of step listIndex of the power measurement of instance 1..32; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQDataParticular(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
    ViInt32 *returnedValues);
/** Starts the power measurement of instance 1..32, waits for it and returns the IQ data of one result of one step. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrMeasIQDataParticular(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
    ViInt32 *returnedValues);
/** The IQ data of step index of the power measurement of instance 1..32 as 32-bit integers from a binary block; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQDataBin(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                       ViInt32 arraySize, ViInt32 *reliability, ViInt32 iqdata[],
                                                       ViInt32 *returnedValues);
/** The IQ data of result resultIndex of step listIndex of the power measurement of instance 1..32 as 32-bit integers; at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasIQDataBinParticular(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViInt32 iqdata[],
    ViInt32 *returnedValues);
/** The sample set of parameter set index of the power measurement of instance 1..32; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasParameterSampleSet(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 index, ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** The sample set of result resultIndex of step listIndex of the power measurement of instance 1..32; at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasParameterSampleSetParticular(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 listIndex, ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability,
    ViReal64 results[], ViInt32 *returnedValues);
/** The statistics trace of the power measurement of instance 1..32: resultType QUENRIX_VAL_STATISTICS_TRACE_... (APD or CCDF);
    reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasStatisticsTrace(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** The probabilities of the CCDF of the power measurement of instance 1..32; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator); at most arraySize values, returnedValues their count (a positive status: the count the answer held). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasCCDFPercentiles(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 percentiles[], ViInt32 *returnedValues);
/** The CCDF statistics of the power measurement of instance 1..32: average and maximum power (dBm), peak-to-average
    ratio (dB) and the index of the maximum; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasCCDFStatisticResults(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *reliability, ViReal64 *average, ViReal64 *maximum, ViReal64 *par, ViInt32 *index);
/** The sample count and sample time (s) of the statistics of the power measurement of instance 1..32; reliability receives the indicator (0: valid, text by quenrix_ReliabilityIndicator). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrMeasSampleStatisticCounters(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *reliability, ViReal64 *sampleCount, ViReal64 *sampleTime);

/* Spectrum measurement configuration. Frequencies in Hz, times in s. */
/** Single shot or continuous (QUENRIX_VAL_REPETITION_), and the number of
    sweeps the statistics cover, 1..1000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementStatistics(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 repetition, ViInt32 statisticCount);
/** Time-out of the measurement. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementTimeout(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 timeout);
/** Averaging of the AVER statistic: QUENRIX_VAL_AVERAGING_MODE_LIN (powers) or _LOG (dB values). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementAveragingMode(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 averagingMode);
/** Start and stop of the sweep, each 70 MHz..6 GHz (Hz). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementFrequencyStartStop(ViSession instrumentHandle,
    ViInt32 instance, ViReal64 start, ViReal64 stop);
/** Centre (Hz) and span (Hz, 1 kHz..5.930001 GHz) of the sweep. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(ViSession instrumentHandle,
    ViInt32 instance, ViReal64 center, ViReal64 span);
/** Frequency sweep or zero span (QUENRIX_VAL_SPAN_MODE_). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementFrequencySpanMode(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 mode);
/** Brings the previous span back. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(ViSession instrumentHandle,
    ViInt32 instance);
/** Resolution bandwidth of the sweep (Hz, -100..10 MHz): automatic when _auto
    is VI_TRUE (rbw is then ignored), else rbw. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(ViSession instrumentHandle,
    ViInt32 instance, ViBoolean _auto, ViReal64 rbw);
/** Video bandwidth of the sweep (Hz, -100..10 MHz): automatic, or vbw. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(ViSession instrumentHandle,
    ViInt32 instance, ViBoolean _auto, ViReal64 vbw);
/** Sweep time (s, 0..2000): automatic, or sweepTime. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementFrequencySweepTime(ViSession instrumentHandle,
    ViInt32 instance, ViBoolean _auto, ViReal64 sweepTime);
/** Resolution filter of the zero span (QUENRIX_VAL_ZERO_SPAN_FILTER_) and its
    bandwidth (Hz): Gauss -100..10 MHz, band pass -40..40 MHz. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 type, ViReal64 rbw);
/** Video bandwidth of the zero span (Hz, -100..10 MHz): automatic, or vbw. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementZeroSpanVBW(ViSession instrumentHandle,
    ViInt32 instance, ViBoolean _auto, ViReal64 vbw);
/** Duration of the zero span (s, 0..2000). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementZeroSpanSweepTime(ViSession instrumentHandle,
    ViInt32 instance, ViReal64 sweepTime);
/** Trigger: source name (see quenrix_QuerySpectrumMeasTriggerSourceCatalog),
    slope (QUENRIX_VAL_SLOPE_), threshold (dB, -50..0), offset (s, -0.5..0.5),
    time-out (s, 0.01..300) and minimum gap (s, 0..0.01). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasurementTrigger(ViSession instrumentHandle, ViInt32 instance,
    ViString source, ViInt32 slope, ViReal64 threshold, ViReal64 offset, ViReal64 triggerTimeout,
    ViReal64 minimumGap);
/** Whether the trigger time-out applies. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureSpectrumMeasTriggerTimeoutState(ViSession instrumentHandle,
    ViInt32 instance, ViBoolean state);

/** Spectrum measurement results. A trace is in dBm, one value per point of the
    sweep or of the zero span; power receives at most arraySize values,
    *returnedValues the number the instrument sent, and a positive result is
    that number when it exceeds arraySize. detectorType QUENRIX_VAL_SPECTRUM_DETECTOR_RMS..SAMP,
    resultType QUENRIX_VAL_TRACE_STATISTIC_. Fetch reads the last results, Read
    starts a measurement and waits for it. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchSpectrumMeas(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 detectorType, ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[],
    ViInt32 *returnedValues);
/** As quenrix_FetchSpectrumMeas, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadSpectrumMeas(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 detectorType, ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[],
    ViInt32 *returnedValues);
/** Moves marker 1..2 to the next lower peak of the trace of detector
    (QUENRIX_VAL_SPECTRUM_DETECTOR_RMS..AUT) and statistic; xValue is its
    frequency (Hz, in zero span its time in s), yValue its level (dBm). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchSpectrumMeasMarkerNextPeak(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 marker, ViInt32 detector, ViInt32 statistic, ViInt32 *reliability, ViReal64 *xValue, ViReal64 *yValue);
/** Moves the reference marker to the next lower peak of the trace. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 detector, ViInt32 statistic, ViInt32 *reliability, ViReal64 *xValue,
    ViReal64 *yValue);
/** Moves the reference marker to the highest peak of the trace. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 detector, ViInt32 statistic, ViInt32 *reliability, ViReal64 *xValue,
    ViReal64 *yValue);

/* IQ versus slot measurement configuration. */
/** Measurement length within each step (1e-5 to 0.001 s), step length (5e-5 to
    0.005 s) and frequency error limit (-100 to -30 dB). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasParameters(ViSession instrumentHandle, ViInt32 instance,
    ViReal64 measurementLength, ViReal64 stepLength, ViReal64 frequencyErrorLimit);
/** Single shot or continuous (QUENRIX_VAL_REPETITION_...) and the statistic count, 1 to 3000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasStatistics(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 repetition, ViInt32 statisticCount);
/** The filter: QUENRIX_VAL_IQVS_FILTER_.... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasFilter(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 filterType);
/** The measurement's time-out. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasTimeout(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 timeout);
/** Trigger source name (see quenrix_QueryIQvsSlotMeasTriggerSourceCatalog), slope
    (QUENRIX_VAL_SLOPE_...), threshold (-50 to 0 dB), offset (0 to 1 s), time-out
    (0.01 to 300 s) and gap (0 to 0.01 s). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasTrigger(ViSession instrumentHandle, ViInt32 instance,
    ViString source, ViInt32 slope, ViReal64 threshold, ViReal64 offset, ViReal64 triggerTimeout, ViReal64 gap);
/** Switches the trigger time-out on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasTriggerTimeoutState(ViSession instrumentHandle,
    ViInt32 instance, ViBoolean state);
/** Trigger mode: QUENRIX_VAL_IQVS_TRIGGER_MODE_.... */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasTriggerMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 mode);
/** List mode on or off, and its first and last step (0 to 149); the state is written first. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasListRange(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean state, ViInt32 startIndex, ViInt32 stopIndex);
/** The first listLength steps (0 to 1999): frequency (70 MHz to 6 GHz, in Hz) and expected
    nominal power (dBm) of each, two commands per step. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasList(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViReal64 frequencies[], const ViReal64 expectedNominalPowers[]);
/** The number of steps in the list. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQvsSlotMeasurementListLength(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *listLength);
/** The retrigger flag of list step index (0 to 3999). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasSingleIndexRetrigger(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 index, ViBoolean retrigger);
/** The retrigger flags of the first listLength steps. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQvsSlotMeasRetrigger(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViBoolean retrigger[]);

/* IQ versus slot results, one value per step. Arrays receive at most arraySize
   values; a positive result is the number of values the response held when it
   held more. Fetch reads the last results, Read starts a measurement first. */
/** The I (signal QUENRIX_VAL_IQVS_SIGNAL_I) or Q amplitude of each step, in V. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQvsSlotMeasAmplitude(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 signal, ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** As quenrix_FetchIQvsSlotMeasAmplitude, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadIQvsSlotMeasAmplitude(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 signal, ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** The level of each step, in dBm. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQvsSlotMeasLevel(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** As quenrix_FetchIQvsSlotMeasLevel, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadIQvsSlotMeasLevel(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** The phase of each step, in degrees. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQvsSlotMeasPhase(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** As quenrix_FetchIQvsSlotMeasPhase, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadIQvsSlotMeasPhase(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** The frequency error of each step, in Hz. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQvsSlotMeasFrequencyError(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** As quenrix_FetchIQvsSlotMeasFrequencyError, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadIQvsSlotMeasFrequencyError(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues);
/** The frequency error over all steps, in Hz (one value). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQvsSlotMeasOverallFrequencyError(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 *reliability, ViReal64 *results);
/** As quenrix_FetchIQvsSlotMeasOverallFrequencyError, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadIQvsSlotMeasOverallFrequencyError(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 *reliability, ViReal64 *results);
/** The error code of the overall frequency error against its limit (QUENRIX_VAL_ERROR_CODE_...). */
QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 *errorCodes);

/* IQ recorder configuration. */
/** Samples recorded before and after the trigger (1 to 4194304 each), and the
    file on the instrument the recording is written to (see
    quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasParameters(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 samplesBefore, ViInt32 samplesAfter, ViString filePath);
/** Whether a recording is written to its file: QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF (only returned),
    _ON (written and returned) or _ONLY (only written). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(ViSession instrumentHandle,
    ViInt32 instance, ViInt32 writeToIQFile);
/** The file's format: QUENRIX_VAL_IQR_FORMAT_IQ (I, Q) or _RPHI (radius, phase). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasFormat(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 format);
/** Filter type (QUENRIX_VAL_IQR_FILTER_...) and its bandwidth in Hz, coerced to the nearest of
    the decades from 1 kHz to 10 MHz (Gauss) or of those and 40 MHz (bandpass). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasFilter(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 filterType, ViReal64 bandwidth);
/** Ratio of the recording's sampling rate to the sample rate, 0.1 to 1. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasRatio(ViSession instrumentHandle, ViInt32 instance,
    ViReal64 ratio);
/** Sample rate, 1.92 MHz to 100 MHz, in Hz. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasSampleRate(ViSession instrumentHandle, ViInt32 instance,
    ViReal64 sampleRate);
/** Unit of the amplitudes: QUENRIX_VAL_MAGNITUDE_UNIT_VOLT or _RAW. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasMagnitudeUnit(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 magnitudeUnit);
/** The measurement's time-out. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasTimeout(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 timeout);
/** Trigger source name (see quenrix_QueryIQRecorderMeasTriggerSourceCatalog), slope
    (QUENRIX_VAL_SLOPE_...), threshold (-50 to 0 dB), offset (0 to 1 s), time-out
    (0.01 to 300 s) and gap (0 to 0.01 s). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasTrigger(ViSession instrumentHandle, ViInt32 instance,
    ViString source, ViInt32 slope, ViReal64 threshold, ViReal64 offset, ViReal64 timeout, ViReal64 gap);
/** Switches the trigger time-out on or off. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasTriggerTimeoutState(ViSession instrumentHandle,
    ViInt32 instance, ViBoolean state);
/** List mode: first and last step (0 to 149) and step length (0.0001 to 0.1 s); the stop is
    written first and the state last. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasListRange(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean state, ViInt32 startIndex, ViInt32 stopIndex, ViReal64 stepLength);
/** The whole list (listLength 0 to 3999): frequencies in Hz, then expected nominal powers in dBm. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureIQRecorderMeasList(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 listLength, const ViReal64 frequencies[], const ViReal64 expectedNominalPowers[]);
/** The number of entries in the list. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryIQRecorderMeasurementListLength(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 *listLength);

/* IQ recorder results. */
/** The recording's samples: I and Q of sample k in element k of each array, in
    the magnitude unit. All arraySize elements of both are written (0 beyond the
    samples received); returnedValues counts I and Q values separately, and a
    positive result is that count when it exceeds 2 x arraySize. Fetch reads the
    last recording, Read records first. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQRecorderMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 iAmplitudes[], ViReal64 qAmplitudes[],
    ViInt32 *returnedValues);
/** As quenrix_FetchIQRecorderMeasIQAmplitudes, after a recording it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadIQRecorderMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 iAmplitudes[], ViReal64 qAmplitudes[],
    ViInt32 *returnedValues);
/* Most flags quenrix_FetchIQRecorderMeasReliability writes. */
#define QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS 4000
/** The reliability flag of each recorded list step (one without list mode), into an array of
    QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS elements; a positive result is the number the
    instrument sent when it sent more. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQRecorderMeasReliability(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 reliabilityFlags[]);
/** The sampling rate of the recording, in Hz. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchIQRecorderMeasSamplingRate(ViSession instrumentHandle, ViInt32 instance,
    ViReal64 *samplingRate);
/* External power sensor. `instance` is the measurement instance, 1..32.
   Started, aborted and stopped with quenrix_PwrSensorInit/Abort/Stop. */
/** Single shot (repetition 0) or continuous (1), over statisticCount cycles, 1..1000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrSensorStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 repetition, ViInt32 statisticCount);
/** The frequency of the signal measured, in Hz (the sensor's correction). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrSensorFrequency(ViSession instrumentHandle, ViInt32 instance,
                                                             ViReal64 frequency);
/** Attenuation in dB (-50..50) added to the results while state is on; written
    whatever the state. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrSensorAttenuation(ViSession instrumentHandle, ViInt32 instance,
                                                               ViBoolean state, ViReal64 attenuation);
/** Decimal places of the results in dB(m): 0..3 (QUENRIX_VAL_SENSOR_RESOLUTION_PD0..PD3). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrSensorResolution(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 resolution);
/** Time limit of a sensor measurement, in s. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrSensorMeasTimeout(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 timeout);
/** Starts zeroing the sensor (no RF at it); quenrix_QueryPwrSensorZeroingStatus tells the result. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrSensorZeroing(ViSession instrumentHandle, ViInt32 instance);
/** The last zeroing: zeroingStatus VI_FALSE when it passed, VI_TRUE when it did not;
    reliability (may be VI_NULL) receives the indicator. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrSensorZeroingStatus(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 *reliability, ViBoolean *zeroingStatus);
/** The sensor's identification, cut to arraySize - 1 characters; arraySize at least 1. */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPowerSensorIDN(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                     ViChar idn[]);
/** The last results: the record's four powers in dBm (as many as arraySize allows),
    returnedValues 4, and the number of statistics cycles elapsed. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPwrSensor(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                ViInt32 *reliability, ViReal64 power[], ViInt32 *elapsedStatistics,
                                                ViInt32 *returnedValues);
/** As quenrix_FetchPwrSensor after a measurement it starts (waits up to 15 s). */
QUENRIX_EXPORT(ViStatus) quenrix_ReadPwrSensor(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                               ViInt32 *reliability, ViReal64 power[], ViInt32 *elapsedStatistics,
                                               ViInt32 *returnedValues);

/* FFT spectrum measurement configuration. */
/** Single shot or continuous, and the number of spectra the statistics cover, 1..1000. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasStatistics(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 repetition, ViInt32 statisticCount);
/** Time-out of the measurement. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasTimeout(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 timeout);
/** Whether results measured on an exception are kept. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasResultRejection(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean measureonException);
/** Span (Hz; coerced to 1.25, 2.5, 5, 10, 20 or 40 MHz), FFT length (coerced
    to 1024, 2048, 4096, 8192 or 16384 points) and detector (QUENRIX_VAL_FFT_DETECTOR_). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasControl(ViSession instrumentHandle, ViInt32 instance,
    ViReal64 frequencySpan, ViInt32 fftLength, ViInt32 measurementDetector);
/** Averaging of the AVER statistic (QUENRIX_VAL_AVERAGING_MODE_). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasAveragingMode(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 averagingMode);
/** Trigger: source, slope (QUENRIX_VAL_SLOPE_), threshold (dB, -50..0), offset
    (s, -0.15..0.15) and time-out (s, 0.01..300); sets the offset mode to
    QUENRIX_VAL_FFT_OFFSET_MODE_VAR before the offset. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasTrigger(ViSession instrumentHandle, ViInt32 instance,
    ViString source, ViInt32 slope, ViReal64 threshold, ViReal64 offset, ViReal64 triggerTimeout);
/** Whether the trigger time-out applies. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance,
    ViBoolean state);
/** Minimum trigger gap (s, 0..0.01). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasTriggerGap(ViSession instrumentHandle, ViInt32 instance,
    ViReal64 gap);
/** Trigger offset (s): with offsetMode QUENRIX_VAL_FFT_OFFSET_MODE_FIX the
    fixed offset, with _VAR the variable start and stop, each -0.15..0.15. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasTriggerOffset(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 offsetMode, ViReal64 fixedOffset, ViReal64 variableOffsetStart, ViReal64 variableOffsetStop);
/** The five peak-search ranges, each array of exactly five elements: element k
    searches the whole span when enableFullSpan[k] is non-zero, else from[k]
    to to[k] (Hz, offsets from the analyzer's centre frequency). */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasPeakSearch(ViSession instrumentHandle, ViInt32 instance,
    const ViBoolean enableFullSpan[], const ViReal64 from[], const ViReal64 to[]);
/** How many of the ranges are searched, 0..5. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasPeakSearchMarkers(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 numberofMarkers);

/* FFT spectrum measurement results. Arrays receive at most arraySize values,
   *returnedValues the number the instrument sent; a positive result is that
   number when it exceeds arraySize. Fetch reads the last results, Read starts
   a measurement and waits for it. */
/** Power trace (dBm), one value per FFT bin from -span/2 to +span/2 around the
    analyzer's centre frequency; resultType QUENRIX_VAL_TRACE_STATISTIC_. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchFFTMeasPower(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues);
/** As quenrix_FetchFFTMeasPower, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadFFTMeasPower(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
    ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues);
/** The I or Q amplitudes (V) of the captured samples (signal QUENRIX_VAL_IQ_SIGNAL_). */
QUENRIX_EXPORT(ViStatus) quenrix_FetchFFTMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 signal, ViInt32 arraySize, ViInt32 *reliability, ViReal64 amplitude[], ViInt32 *returnedValues);
/** As quenrix_FetchFFTMeasIQAmplitudes, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadFFTMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 signal, ViInt32 arraySize, ViInt32 *reliability, ViReal64 amplitude[], ViInt32 *returnedValues);
/** The peak of each searched range: frequency (Hz, offset from the centre) and
    power (dBm), at most arraySize and five pairs; *returnedValues receives the
    number of pairs the instrument sent. resultType QUENRIX_VAL_PEAK_SEARCH_RESULT_. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchFFTMeasPeakSearchResult(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability, ViReal64 frequency[], ViReal64 power[],
    ViInt32 *returnedValues);
/** As quenrix_FetchFFTMeasPeakSearchResult, after a measurement it starts and waits for. */
QUENRIX_EXPORT(ViStatus) quenrix_ReadFFTMeasPeakSearchResult(ViSession instrumentHandle, ViInt32 instance,
    ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability, ViReal64 frequency[], ViReal64 power[],
    ViInt32 *returnedValues);
/* Path loss measurement of a connector (0..69, QUENRIX_VAL_RX_CONNECTOR_...) and
   path (0..8). The exports with a connector put `instance` into the command
   unchecked. Aborted, stopped and cleared with quenrix_PathlossMeasAbort/Stop/Clear. */
/** Trace mode on or off, and the trace's averaging filter length, 1..21 taps. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePathlossMeas(ViSession instrumentHandle, ViInt32 instance,
                                                       ViBoolean traceMode, ViInt32 averageFilterTaps);
/** The numberOfEntries frequencies in Hz at which the path is measured. */
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePathlossMeasFrequencyList(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 connector, ViInt32 pathIndex,
                                                                    ViUInt32 numberOfEntries, ViReal64 frequencies[]);
/** Runs one step on the path: measurementMode 0 open, 1 short, 2 evaluation
    (QUENRIX_VAL_PATHLOSS_MODE_...). */
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasInit(ViSession instrumentHandle, ViInt32 instance,
                                                  ViInt32 measurementMode, ViInt32 connector, ViInt32 pathIndex);
/** The evaluated path: measurement 0 gains in dB (negative: a loss), 1 the gain trace,
    2 the frequencies in Hz, 3 the trace's frequencies (QUENRIX_VAL_PATHLOSS_RESULT_...).
    results receives at most arraySize values; returnedValues the number the response held. */
QUENRIX_EXPORT(ViStatus) quenrix_FetchPathlossMeasurementResults(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 measurement, ViInt32 connector,
                                                                 ViInt32 pathIndex, ViUInt32 arraySize,
                                                                 ViInt32 *reliability, ViReal64 results[],
                                                                 ViInt32 *returnedValues);
/** The state of one step (measurementMode as for quenrix_PathlossMeasInit):
    resultStatus 0 not captured, 1 pending, 2 ready, -1 unknown (QUENRIX_VAL_PATHLOSS_STATE_...). */
QUENRIX_EXPORT(ViStatus) quenrix_QueryPathlossMeasurementResultStatus(ViSession instrumentHandle, ViInt32 instance,
                                                                      ViInt32 measurementMode, ViInt32 connector,
                                                                      ViInt32 pathIndex, ViInt32 *reliability,
                                                                      ViInt32 *resultStatus);

#ifdef __cplusplus
}
#endif

#endif /* QUENRIX_H */
