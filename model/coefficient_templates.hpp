#pragma once
// The closed-form coefficient templates T0 .. T29, their formula symbols and the
// named constants of the model.
#include <cstdint>

#include "model/parameter_set.hpp"

namespace eis {

enum class Template : std::uint8_t {
  T0, T1, T2, T3, T4, T5, T6, T7, T8, T9,
  T10, T11, T12, T13, T14, T15, T16, T17, T18, T19,
  T20, T21, T22, T23, T24, T25, T26, T27, T28, T29,
};

// Number of constants an entry of the template carries: 2 for T9, T12, T15;
// 4 for T21, T22, T23; 1 for every other.
int template_constant_count(Template t);

// Symbols with one value per run (they depend on the parameters alone).
struct RunSymbols {
  double Es = 0;                   // (1 - pars[24]) - pars[12]
  double Hs = 0;                   // 1 - pars[18]
  double Pa = 0;                   // pow(pars[24], pars[0])
  double Pb = 0;                   // pow(pars[25], pars[0])
  double Pe = 0;                   // pow(Es, pars[0])
  double transfer_sum = 0;         // (pars[21] + pars[22])
  double electrode_length_sq = 0;  // (pars[14] * pars[14])
  double separator_length_sq = 0;  // (pars[15] * pars[15])
};
RunSymbols make_run_symbols(const ParameterSet& p);

// Symbols with one value per pass (they depend on the frequency).
struct PassSymbols {
  double f = 0;
  double Xf = 0;       // sqrt(((f * pars[6]) * pars[6]) / pars[3])
  double Kf = 0;       // SQRT_PI_LIT * Xf
  double sin_Kf = 0;
  double cos_Kf = 0;
  double tanh_Kf = 0;
};
PassSymbols make_pass_symbols(const ParameterSet& p, double f);

// The coefficient of one entry: template `t` evaluated in its fixed order with
// the entry's constants c[0 .. template_constant_count(t)-1].
double evaluate_template(Template t, const double* c, const ParameterSet& p,
                         const RunSymbols& run, const PassSymbols& pass);

}  // namespace eis
