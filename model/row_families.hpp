#pragma once
// The row families of the half-cell system as tables of terms.
//
// Each row of the system is a list of terms. A term covers one or all nodes of
// one block (or one output unknown), names the coefficient template of its
// positions and gives the rule constants of each position. The numeric
// constant of a coefficient in column m is ColumnScale[m] x rule constant; a
// template with two or four constants (T9, T12, T15; T21, T22, T23) takes each
// of them by that rule.
//
// A rule constant is either a number alone, or a number times a derivative
// weight of the position's node k: D2[j][k] (j the node of the row), D1[0][k]
// or D1[n-1][k]. With a weight, only the first constant carries it: the second
// constant of the diagonal sums T9, T12 and T15 is the local term.
#include <array>
#include <cstdint>
#include <span>

#include "model/coefficient_templates.hpp"
#include "model/layout.hpp"

namespace eis {

// The nodes of a block that a term occupies.
enum class Nodes : std::uint8_t {
  all,          // k = 0 .. n-1
  all_but_own,  // k = 0 .. n-1 without the row's own node (the diagonal sits in its own term)
  own,          // the row's own node: the interior node j, or the end node of a particle_eq closing row
  first,        // node 0
  last,         // node n-1
  alone,        // an output unknown, which has no node
};

// The derivative weight that multiplies the first rule constant, if any.
enum class Weight : std::uint8_t {
  none,
  d2_own_row,    // D2[j][k]
  d1_first_row,  // D1[0][k]
  d1_last_row,   // D1[n-1][k]
};

struct Term {
  Unknown unknown;
  Nodes nodes;
  Template tmpl;
  Weight weight;
  std::array<double, 4> k;  // rule constants, in the order of the template's constants
};

struct RowRule {
  std::span<const Term> terms;
};

// The rule of interior row t of every interior node.
const RowRule& interior_row_rule(InteriorRow t);

// The rule of closing row i.
const RowRule& closing_row_rule(ClosingRow i);

// The own node of a row that names its nodes directly: such a row has none, and
// a term of its rule may not use Nodes::own, Nodes::all_but_own or
// Weight::d2_own_row.
inline constexpr int kNoOwnNode = -1;

// The node that stands as the row's own node in a closing row: 0 or n-1 for
// the end-node particle_eq rows, kNoOwnNode for the other closing rows.
int closing_row_own_node(int n, ClosingRow i);

}  // namespace eis
