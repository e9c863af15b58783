// The C interface of waveform_c.h.
#include "emulator/waveform_c.h"

#include <string>
#include <vector>

#include "emulator/waveform_synth.h"
#include "platform/file.h"

// Builds a tone file in memory, reads its header back and only then writes it to disk. The
// read-back both checks the result and supplies the offsets handed to the caller. Failures come
// out as -1, exceptions included, since none may unwind into a C caller.
extern "C" int qxwave_write_tones(const char *path, unsigned clockRateHz, unsigned samples, int toneCount,
                                  const double *offsetsHz, const double *relativeDb, double *levelOffsetDb,
                                  double *peakOffsetDb) {
    try {
        if (path == nullptr || toneCount < 0 || (toneCount > 0 && (offsetsHz == nullptr || relativeDb == nullptr)))
            return -1;
        std::vector<qxwave::TonePlan> tones;
        for (int k = 0; k < toneCount; ++k) tones.push_back({offsetsHz[k], relativeDb[k]});
        qxwave::FileText text;
        text.options = "tones";
        std::string problem;
        const std::string file = qxwave::ToneFile(clockRateHz, samples, tones, text, &problem);
        qxwave::Header header;
        if (file.empty() || qxwave::ReadHeader(file, &header) != qxwave::ReadError::None) return -1;
        // Written beside the target and put in its place once whole.
        if (!qxplat::WriteWholeFile(path, file.data(), file.size())) return -1;
        // Reached only after the file is written, so a call that returns -1 leaves both outputs as
        // they were.
        if (levelOffsetDb) *levelOffsetDb = header.levelOffsetDb;
        if (peakOffsetDb) *peakOffsetDb = header.peakOffsetDb;
        return 0;
    } catch (...) {
        return -1;
    }
}
