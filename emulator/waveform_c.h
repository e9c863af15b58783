/* A small C interface to the project's waveform files, for C programs that
   play a waveform on the emulator's ARB: installed as quenrix_waveform.h with
   the embeddable emulator's library. */
#ifndef QUENRIX_WAVEFORM_C_H
#define QUENRIX_WAVEFORM_C_H

#if defined(_WIN32)
#define QXWAVE_API
#else
#define QXWAVE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes to `path` a waveform file of `samples` samples at `clockRateHz` that
   sums `toneCount` tones, tone k at offsetsHz[k] from the carrier and
   relativeDb[k] relative to the others, with a CRC. The file's level and peak
   offsets (dB) go to *levelOffsetDb and *peakOffsetDb when those are not NULL.
   Returns 0, or -1 when the file cannot be made or written. */
QXWAVE_API int qxwave_write_tones(const char *path, unsigned clockRateHz, unsigned samples, int toneCount,
                       const double *offsetsHz, const double *relativeDb, double *levelOffsetDb,
                       double *peakOffsetDb);

#ifdef __cplusplus
}
#endif

#endif
