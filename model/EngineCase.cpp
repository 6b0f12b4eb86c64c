/*
 * Translates a general run description into the engine's flat set of values, or refuses it. The
 * refusals all come before the copying, so a returned case has dropped no feature they test for.
 * They are tried in order and the first that applies gives the reason.
 */
#include "model/EngineCase.h"

std::optional<EngineCase> AsEngineCase(const RunDescription& run, std::string* reason) {
  // Lets each test refuse in one return; a null reason is allowed, and on success *reason is left
  // untouched.
  const auto refuse = [&](const std::string& why) -> std::optional<EngineCase> {
    if (reason != nullptr) *reason = why;
    return std::nullopt;
  };
  if (IsAdaptive(run.method.integrator)) return refuse("[method] integrator is adaptive");
  const PulseDescription& pulse = run.pulse;
  EngineCase values;
  switch (pulse.shape) {
    case PulseShape::sech: values.shapeName = "Secant"; break;
    case PulseShape::gaussian: values.shapeName = "Gaussian"; break;
    case PulseShape::superGaussian:
      if (pulse.order != 3) return refuse("[pulse] order: the program's super-Gaussian is of order 3");
      values.shapeName = "Super-Guassian m=3";
      break;
    case PulseShape::file: return refuse("[pulse] shape = \"file\"");
    case PulseShape::spectrum: return refuse("[pulse] shape = \"spectrum\"");
  }
  if (pulse.gdd != 0 || pulse.tod != 0 || pulse.fod != 0)
    return refuse("[pulse] gdd_fs2, tod_fs3 or fod_fs4 (a spectral phase)");
  if (!run.chain.empty()) return refuse("[[fibre]] sections (a chain of fibres)");
  const FibreDescription& fibre = run.fibre;
  if (fibre.dispersion != DispersionSource::betas) return refuse("[fibre] dispersion_file");
  // betas[0] is beta2 and betas[1] is beta3; a third entry refuses the run even if it is zero.
  if (fibre.betas.size() > 2) return refuse("[fibre] betas_psk_per_km beyond beta3");
  if (fibre.lossTable) return refuse("[fibre] loss_file");
  if (fibre.gain != 0 || fibre.gainTable) return refuse("[fibre] gain_db_per_m or gain_file (gain)");
  if (fibre.gammaFromArea) return refuse("[fibre] n2_m2_per_w (gamma from the effective area)");
  if (run.raman.model != RamanModel::none && run.raman.model != RamanModel::linear)
    return refuse("[raman] model: the program's model has the linear Raman time only");
  if (run.noise.shotNoise) return refuse("[noise] shot_noise");

  values.samples = run.samples;
  values.steps = run.method.steps;
  values.traces = run.output.traces;
  values.gamma = fibre.gamma;
  // The list may be shorter than two, and an absent coefficient counts as zero.
  values.beta2 = fibre.betas.empty() ? 0.0 : fibre.betas[0];
  values.beta3 = fibre.betas.size() < 2 ? 0.0 : fibre.betas[1];
  values.alpha = fibre.loss;
  values.width = pulse.t0;
  values.peakPower = pulse.peakPower;
  values.chirp = pulse.chirp;
  // Half the window: 20 ps becomes 10.
  values.timeScale = run.window / 2;
  values.distance = fibre.length;
  // A Raman time given while the model is none is ignored here, not refused.
  values.ramanTime = run.raman.model == RamanModel::linear ? run.raman.ramanTime : 0.0;
  values.selfSteepening = run.shockTime;
  // Adaptive integrators were refused at the top, so false here means a fixed-step method other
  // than RK4IP.
  values.rk4ip = run.method.integrator == Integrator::rk4ip;
  return values;
}
