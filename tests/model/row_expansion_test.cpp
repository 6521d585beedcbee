// Expanding a row rule into positions: a term that uses the row's own node
// needs a row that has one. A closing row names its nodes directly, and its
// own node kNoOwnNode must never reach a column.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/coefficient_templates.hpp"
#include "model/layout.hpp"
#include "model/model.hpp"
#include "model/row_families.hpp"

namespace eis {
namespace {

constexpr int kN = 5;

struct OwnNodeCase {
  const char* name;
  Term term;
  int own;
  bool rejected;
  std::vector<int> columns;  // of a term that is expanded, with kN nodes
};

constexpr Term term(Nodes nodes, Weight weight) { return {block2, nodes, Template::T25, weight, {1.0, 0.0, 0.0, 0.0}}; }

const OwnNodeCase kCases[] = {
    // A closing row that uses the own node it does not have.
    {"own node of a row without one", term(Nodes::own, Weight::none), kNoOwnNode, true, {}},
    {"all but own of a row without one", term(Nodes::all_but_own, Weight::d2_own_row), kNoOwnNode, true, {}},
    {"own-row weight of a row without one", term(Nodes::all, Weight::d2_own_row), kNoOwnNode, true, {}},
    // An own node past the last node.
    {"own node past the end", term(Nodes::own, Weight::none), kN, true, {}},
    // The same terms in rows that have their own node.
    {"own node of an end-node row", term(Nodes::own, Weight::none), 0, false, {10}},
    {"own node of the last node", term(Nodes::own, Weight::none), kN - 1, false, {14}},
    {"all but own of an interior row", term(Nodes::all_but_own, Weight::d2_own_row), 2, false, {10, 11, 13, 14}},
    {"own-row weight of an interior row", term(Nodes::all, Weight::d2_own_row), 1, false, {10, 11, 12, 13, 14}},
    // Terms that name their nodes need no own node.
    {"first node without own node", term(Nodes::first, Weight::none), kNoOwnNode, false, {10}},
    {"last node without own node", term(Nodes::last, Weight::none), kNoOwnNode, false, {14}},
    {"end-row weight without own node", term(Nodes::all, Weight::d1_last_row), kNoOwnNode, false, {10, 11, 12, 13, 14}},
};

TEST(RowExpansion, ATermUsingTheOwnNodeNeedsARowThatHasOne) {
  const ModelTables tables = make_model_tables(kN);
  const std::vector<double> scale = unit_column_scale(kN);
  const int row = closing_row(kN, interface_conc_value_re);
  for (const OwnNodeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // An ordinary term before the one under test, so that the accepted cases
    // show the two merged into column order.
    const Term terms[] = {term(Nodes::first, Weight::none), c.term};
    const RowRule rule{terms};
    std::vector<Entry> out;
    if (c.rejected) {
      try {
        expand_row(tables, scale, row, c.own, rule, out);
        ADD_FAILURE() << "expanded without an exception";
      } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("row " + std::to_string(row)), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("own node"), std::string::npos) << e.what();
      }
      continue;
    }
    expand_row(tables, scale, row, c.own, rule, out);
    // The node-0 position of the first term among those of the term under
    // test, in increasing column order.
    std::vector<int> expected = c.columns;
    expected.insert(std::upper_bound(expected.begin(), expected.end(), 10), 10);
    std::vector<int> written;
    for (const Entry& e : out) {
      EXPECT_EQ(e.row, row);
      written.push_back(e.column);
    }
    EXPECT_EQ(written, expected);
  }
}

}  // namespace
}  // namespace eis
