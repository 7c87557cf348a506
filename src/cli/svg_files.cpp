// The pictures of --svg: one SVG file per question, each written through a
// temporary file beside it.
#include <string>

#include "cli/report.h"
#include "model/lists.h"
#include "platform/dosfile.h"
#include "text/venn_svg.h"

int WriteQuerySvgs(const std::vector<QueryRun>& queries, const std::string& folder,
                   std::string& failedFile) {
  LogicSituation situation{};
  if (!ReadLogicSituation(situation)) return -1;
  for (size_t k = 0; k < queries.size(); ++k) {
    std::string svg;
    if (!AnswerSvg(situation, queries[k].query, queries[k].answer, gModel.terms, svg)) return -1;
    failedFile = folder + "/query-" + std::to_string(k + 1) + ".svg";
    SafeWriter file;
    if (!SafeWriterBegin(file, failedFile)) return 1;
    SafeWriterPut(file, svg);
    if (!SafeWriterCommit(file)) return 1;
  }
  failedFile.clear();
  return 0;
}
