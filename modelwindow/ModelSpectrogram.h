#pragma once
// The spectrogram view of the model window: the spectrogram of the trace at
// the chosen distance under the gate the run wrote its file with, as
// zova-run --from FILE.h5 --plot spectrogram@Z=... draws it (the map over
// wavelength and delay of render/SpectrogramPicture.h). The spectrogram of a
// trace is made when it is first shown and kept until another is asked for.
#include <string>

#include "modelwindow/ModelDocument.h"

struct ModelViewState;

// Whether the document has the complex fields a spectrogram is made of.
bool HasSpectrogram(const ModelDocument& document);

// The spectrogram's map of the shown trace at the state's dB range,
// wavelength zoom and spectral density, kept until the view changes; error:
// why there is none (the map is then empty).
const FieldPicture& SpectrogramMap(const ModelDocument& document, const ModelViewState& state, std::string& error);
