/*
 * Builds the coefficient list of one resolution from its tables and column factors.
 * make_model_tables forms the nodes and their differentiation matrices. make_model then walks
 * every interior row, node by node, and then every closing row. For each row, expand_row expands
 * each term of the row's rule over its nodes. Every entry's first constant is weighted by a
 * differentiation-matrix entry when its term has a weight, and all four constants are multiplied
 * by the factor of the entry's column.
 */
#include "model/model.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "model/layout.hpp"
#include "model/row_families.hpp"

namespace eis {

ModelTables make_model_tables(int n) {
  ModelTables t;
  t.n = n;
  t.nodes = build_node_set(n);
  t.diff = build_diff_matrices(t.nodes);
  return t;
}

std::vector<double> unit_column_scale(int n) {
  return std::vector<double>(static_cast<std::size_t>(system_order(n)), 1.0);
}

namespace {

int term_column(int n, Unknown u, int k) {
  if (u == x_out_re) return x_out_re_column(n);
  if (u == x_out_im) return x_out_im_column(n);
  return column(n, u, k);
}

// Weight::none yields 1, but expand_term only calls this for weighted terms; the row index is own
// for D2 and fixed at 0 or n-1 for D1.
double weight_of(const DiffMatrices& d, int n, Weight w, int own, int k) {
  switch (w) {
    case Weight::d2_own_row:
      return d.D2(own, k);
    case Weight::d1_first_row:
      return d.D1(0, k);
    case Weight::d1_last_row:
      return d.D1(n - 1, k);
    case Weight::none:
      break;
  }
  return 1.0;
}

// True when the term reads the own node: Nodes::own and all_but_own index or skip it, and
// d2_own_row reads row own of D2 even over all nodes.
bool uses_own_node(const Term& term) {
  return term.nodes == Nodes::own || term.nodes == Nodes::all_but_own || term.weight == Weight::d2_own_row;
}

// Appends the positions of one term of a row whose own node is `own`.
void expand_term(const ModelTables& tables, const std::vector<double>& scale, int row,
                 int own, const Term& term, std::vector<Entry>& out) {
  const int n = tables.n;
  if (uses_own_node(term) && (own < 0 || own >= n)) {
    // Unchecked, kNoOwnNode would quietly give a column of the block before,
    // or every node of the block.
    const std::string what = own == kNoOwnNode ? " has no own node" : "'s own node " + std::to_string(own) + " is no node";
    throw std::logic_error("make_model: row " + std::to_string(row) + what +
                           ", but a term of its rule uses the own node");
  }
  // Only constant 0 carries the weight. For d2_diagonal at node j with factor s, c[0] = s D2[j][j]
  // and c[1] = s x local.
  auto add = [&](int k) {
    Entry e;
    e.row = row;
    e.column = term_column(n, term.unknown, k);
    e.tmpl = term.tmpl;
    std::array<double, 4> rule = term.k;
    if (term.weight != Weight::none) {
      rule[0] = term.k[0] * weight_of(tables.diff, n, term.weight, own, k);
    }
    const double w = scale[static_cast<std::size_t>(e.column)];
    for (std::size_t i = 0; i < rule.size(); ++i) e.c[i] = w * rule[i];
    out.push_back(e);
  };
  switch (term.nodes) {
    case Nodes::all:
      for (int k = 0; k < n; ++k) add(k);
      break;
    case Nodes::all_but_own:
      for (int k = 0; k < n; ++k) {
        if (k != own) add(k);
      }
      break;
    case Nodes::own:
      add(own);
      break;
    case Nodes::first:
      add(0);
      break;
    case Nodes::last:
      add(n - 1);
      break;
    // An output unknown has one column, and term_column ignores k for it.
    case Nodes::alone:
      add(0);
      break;
  }
}

}  // namespace

void expand_row(const ModelTables& tables, const std::vector<double>& column_scale, int row, int own,
                const RowRule& rule, std::vector<Entry>& out) {
  const auto row_begin = static_cast<std::ptrdiff_t>(out.size());
  for (const Term& term : rule.terms) expand_term(tables, column_scale, row, own, term, out);
  // Sorts only this row's new entries; stable, so entries sharing a column keep the order of their
  // terms.
  std::stable_sort(out.begin() + row_begin, out.end(),
                   [](const Entry& a, const Entry& b) { return a.column < b.column; });
}

Model make_model(ModelTables tables, std::vector<double> column_scale) {
  const int n = tables.n;
  // Checked first because expand_term indexes the factors by column without bounds checks.
  if (n < 3 || static_cast<int>(column_scale.size()) != system_order(n)) {
    throw std::invalid_argument("make_model: needs n >= 3 and 12 n + 2 column factors");
  }
  Model m;
  m.tables = std::move(tables);
  m.column_scale = std::move(column_scale);
  for (int j = 1; j <= n - 2; ++j) {
    for (int t = 0; t < kRowsPerInteriorNode; ++t) {
      const auto family = static_cast<InteriorRow>(t);
      expand_row(m.tables, m.column_scale, interior_row(j, family), j, interior_row_rule(family),
                 m.entries);
    }
  }
  // Closing rows follow every interior row, so rows come out in increasing order; only the
  // end-node particle rows get an own node.
  for (int i = 0; i < kClosingRows; ++i) {
    const auto closing = static_cast<ClosingRow>(i);
    expand_row(m.tables, m.column_scale, closing_row(n, closing), closing_row_own_node(n, closing),
               closing_row_rule(closing), m.entries);
  }
  return m;
}

}  // namespace eis
