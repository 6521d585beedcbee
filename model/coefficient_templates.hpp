#pragma once
// The closed-form coefficient templates T0 .. T29, their formula symbols and the
// named constants of the model.
#include <cstdint>

#include "model/parameter_set.hpp"

namespace eis {

// Physical constants, always these exact values.
inline constexpr double FARADAY = 96487.0;     // C/mol
inline constexpr double GAS_CONSTANT = 8.314;  // J/(mol K)

// pi, and the correctly rounded square root of that double (one unit in the
// last place below the double nearest the true square root of pi). These two
// enter the rule constants.
inline constexpr double PI = 3.141592653589793;
inline constexpr double SQRT_PI = 1.7724538509055159;

// sqrt(pi) written to 15 significant digits: Kf = SQRT_PI_LIT * Xf, the argument
// of every sine, cosine and hyperbolic tangent. It lies 19 units in the last
// place above SQRT_PI (18 above the double nearest the true root) and is used
// as written, never replaced by a computed root.
inline constexpr double SQRT_PI_LIT = 1.77245385090552;

// 1/FARADAY written to 15 significant digits; used in the right-hand side of
// the flux condition at the counter end.
inline constexpr double INV_FARADAY_LIT = 1.03640904992382e-05;

// Rule constants: each expression evaluated in double as written, left to right.
inline constexpr double TWO_PI = 2.0 * PI;
inline constexpr double SIX_PI = 6.0 * PI;
inline constexpr double SIX_PI_PER_F = 6.0 * PI / FARADAY;
inline constexpr double THREE_PER_R = 3.0 / GAS_CONSTANT;
inline constexpr double THREE_F_PER_R = 3.0 * FARADAY / GAS_CONSTANT;
inline constexpr double TWO_R_PER_F = 2.0 * GAS_CONSTANT / FARADAY;
inline constexpr double ONE_PER_R = 1.0 / GAS_CONSTANT;
inline constexpr double THREE_PER_R_SQRT_PI = 3.0 / (GAS_CONSTANT * SQRT_PI);
inline constexpr double THREE_F_PER_R_SQRT_PI = 3.0 * FARADAY / (GAS_CONSTANT * SQRT_PI);
inline constexpr double INV_SQRT_PI = 1.0 / SQRT_PI;
inline constexpr double kappa = 1.0 / (GAS_CONSTANT * SQRT_PI);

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

// Whether the template reads the frequency: T1, T3, T7 and T17 are proportional
// to f; T4, T5, T10, T11 and T21 to T23 see it through Xf and Kf. Every other
// template has one value per run.
bool template_depends_on_frequency(Template t);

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
// the entry's constants c[0 .. template_constant_count(t)-1]. `run` and `pass`
// hold the symbols of `p` (and of the pass frequency) from make_run_symbols and
// make_pass_symbols. Nothing is checked: infinities and NaN from zero divisors,
// f = 0 (T4, T5, T10, T11, T21, T22, T23) or pow/sqrt domain errors are returned
// as computed.
double evaluate_template(Template t, const double* c, const ParameterSet& p,
                         const RunSymbols& run, const PassSymbols& pass);

}  // namespace eis
