// The HTML page that documents the property classes.

#include "QMFxPropDocumentation.h"

#include "QMFxPropClassDefs.h"
#include "QMFxPropDefs.h"
#include "QMFxPropText.h"
#include "qdlLog.h"
#include "qdlVariant.h"

#include <fstream>
#include <vector>

namespace {

// Builds one HTML page that describes property classes, from the static definition tables those
// classes carry. WriteHtmlDocumentation opens the file, writes the head and introduction, then one
// section per listed class, then the time stamp and the closing tags. All text goes through the
// writeLine helpers into the same stream, so the calls must run in page order. The helpers return
// no status; a failed write stays recorded in the stream and is tested once, after it is closed.
const char* const PAGE_TITLE = "Varnok QMFx File Format - Properties Documentation";

// One character per byte; characters above 254 become "?". The stream's line end follows.
void writeLine(std::ostream& out, const qdl::String& line)
{
    const qdl::CharArray bytes = line.toAscii();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out << '\n';
}

// String literals match this overload exactly; it converts them and hands over to the qdl::String
// overload, so both kinds of text get the same byte conversion and line end.
void writeLine(std::ostream& out, const char* line)
{
    writeLine(out, qdl::String(line));
}

// One CSS rule. Each declaration carries its own closing semicolon, because writeStyleSheet adds
// none.
struct StyleRule {
    const char* selector;
    std::vector<const char*> declarations;
};

void writeStyleSheet(std::ostream& out)
{
    // Shared by tr.tableHeader and td.indexkey, so a change here alters both rules.
    const std::vector<const char*> headerCell = {"background-color: #e8eef2;", "font-weight: bold;",
                                                 "border: 1px solid #CCCCCC;", "margin: 2px 0px 2px 0;",
                                                 "padding: 2px 10px;"};
    const StyleRule rules[] = {
        {"body, table, div, p, dl",
         {"color : black;", "font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;", "font-size: 12px;"}},
        {"tr.tableHeader", headerCell},
        {"td.indexkey", headerCell},
        {"td.indexvalue",
         {"background-color: #e8eef2;", "border: 1px solid #CCCCCC;", "padding: 2px 10px;", "margin: 2px 0px;"}},
        {"a:link", {"color: #153788;", "font-weight: normal;", "text-decoration: none;"}},
        {"a.el", {"color: #153788;", "text-decoration: none;", "font-weight: bold;"}},
        {"a.elRef", {}},
    };
    writeLine(out, "  <style type=\"text/css\">");
    // A rule without declarations, such as a.elRef, still gives its selector line and closing
    // brace, with nothing between them.
    for (const StyleRule& rule : rules) {
        writeLine(out, qdl::String("    ") + qdl::String(rule.selector) + qdl::String(" {"));
        for (const char* declaration : rule.declarations)
            writeLine(out, qdl::String("      ") + qdl::String(declaration));
        writeLine(out, "    }");
    }
    writeLine(out, "  </style>");
    writeLine(out, "  <br>");
}

// Leaves BODY and HTML open, since the class sections must follow inside them;
// WriteHtmlDocumentation writes the closing tags.
void writeHead(std::ostream& out)
{
    const qdl::String title(PAGE_TITLE);
    writeLine(out, "<HTML>");
    writeLine(out, "<HEAD>");
    writeLine(out, qdl::String("<TITLE>") + title + qdl::String("</TITLE>"));
    writeStyleSheet(out);
    writeLine(out, "</HEAD>");
    // The empty line after <BODY> is part of the page.
    writeLine(out, "<BODY>\n");
    writeLine(out, "<div class=\"contents\">");
    writeLine(out, qdl::String("<h1>") + title + qdl::String("</h1>"));
    writeLine(out, "  <p>This file contains a detailed description of each property available in the QMFx format.");
    writeLine(out, "     This page is part of the ZekQMFx SDK documentation and describes the contents of the "
                   "PropertySetCollection specified in zek::qmfx::Case::setProperties()</p>");
    writeLine(out, "  <hr>");
    writeLine(out, "</div>");
}

// TPropClassDef needs no common base class, only the four static members named here.
// sm_propDefsCount must match the length of sm_propDefs, because it bounds the row loop.
template <typename TPropClassDef>
void writeSection(std::ostream& out)
{
    QMFxPropDefs::WriteClassDocumentation(out, TPropClassDef::sm_classType, TPropClassDef::sm_classDescription,
                                          TPropClassDef::sm_propDefs, TPropClassDef::sm_propDefsCount);
}

// The sections in the page's reading order.
template <typename... TPropClassDefs>
void writeSections(std::ostream& out)
{
    (writeSection<TPropClassDefs>(out), ...);
}

qdl::Logger* logger()
{
    return qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct.qmfx"));
}

} // namespace

qdl::String QMFxPropHtmlTimeStampLine(const QMDateTime& dateTime)
{
    // The values fill the markers by position, so their order must follow %1 to %6. The casts to
    // int make all six fields use the same String constructor, whatever their declared types.
    return QMFxPropFillMarkers(qdl::String("<hr><p>File updated: %1-%2-%3 %4:%5:%6<br>"),
                               {qdl::String(static_cast<int>(dateTime.iYear)),
                                qdl::String(static_cast<int>(dateTime.iMonth)),
                                qdl::String(static_cast<int>(dateTime.iDay)),
                                qdl::String(static_cast<int>(dateTime.iHour)),
                                qdl::String(static_cast<int>(dateTime.iMinute)),
                                qdl::String(static_cast<int>(dateTime.iSecond))});
}

void QMFxPropDefs::WriteClassDocumentation(std::ostream& out, const char* classType, const char* classDescription,
                                           const QMFxPropDef* const* propDefs, size_t propDefsCount)
{
    writeLine(out, qdl::String("<h2>Class type='") + qdl::String(classType) + qdl::String("'</h2>"));
    writeLine(out, QMFxPropFillMarkers(qdl::String("<p>%1</p>"), {qdl::String(classDescription)}));
    writeLine(out, "<table width='100%'><tr class='tableHeader'><td width='220'>Property name</td>"
                   "<td width='80'>Type</td><td width='70'>Default Value</td><td width='200'>Legal Values</td>"
                   "<td>Description</td></tr>");

    // Markers %1 to %5 follow the column order of the header row above, and the cell widths repeat
    // that row's values, so a new or moved column has to be changed in both places and in the
    // argument list below.
    const qdl::String rowTemplate("<tr><td width='220'>%1</td><td width='80'>%2</td><td width='70'>%3</td>"
                                  "<td width='200'>%4</td><td>%5</td></tr>");
    // With a null propDefs the loop does not run, and the section still has its heading,
    // description and a table holding just the header row.
    for (size_t i = 0; propDefs && i < propDefsCount; ++i) {
        const QMFxPropDef* propDef = propDefs[i];
        // The null test must come first, as isHidden is called through the pointer. Three entries
        // of which one is null and one hidden give a single row.
        if (!propDef || propDef->isHidden()) continue;
        const qdl::String typeName =
            qdl::Variant::typeToString(static_cast<qdl::Variant::DataType>(propDef->type()));
        writeLine(out, QMFxPropFillMarkers(rowTemplate, {qdl::String(propDef->name()), typeName,
                                                         qdl::String(propDef->defaultValue()),
                                                         qdl::String(propDef->legalValues()),
                                                         qdl::String(propDef->description())}));
    }
    writeLine(out, "</table>");
}

bool QMFxPropDefs::WriteHtmlDocumentation(const qdl::String& path)
{
    // The path is taken as UTF-8, so a name outside ASCII names the file it says.
    const std::string fileName = path.toStdUtf8();
    // Opening with trunc empties an existing file at once, so a write that fails later does not
    // bring the former page back.
    std::ofstream out(fileName.c_str(), std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        QDL_LOG_ERROR(logger(), QMFxPropFillMarkers(qdl::String("Could not open '%1' for writing."), {path}));
        return false;
    }

    writeHead(out);
    // The order of the template arguments is the order of the sections. A new property class
    // appears on the page only once it is added to this list.
    writeSections<QMFxBackgroundPropClassDef, QMFxOverlayImagePropClassDef, QMFxCameraPropClassDef,
                  QMFxViewClippingPlanePropClassDef, QMFxResultSelectionPropClassDef, QMFxSetSelectionPropClassDef,
                  QMFxStateSelectionPropClassDef, QMFxColorMapperFilledContoursUniformPropClassDef,
                  QMFxColorMapperFilledContoursPropClassDef, QMFxColorMapperContinuousPropClassDef,
                  QMFxOverlayColorLegendPropClassDef, QMFxScalarSettingsPropClassDef, QMFxVectorSettingsPropClassDef,
                  QMFxPartSettingsPropClassDef, QMFxCuttingPlanePropClassDef, QMFxIsosurfacePropClassDef,
                  QMFxIsovolumePropClassDef, QMFxParticleTraceGroupPropClassDef, QMFxMirrorSettingsPropClassDef,
                  QMFxViewerPropClassDef, QMFxOverlayPlotPropClassDef, QMFxOverlayPlotCurvePropClassDef>(out);

    // The clock is read after the sections are written, so the stamp shows the end of the run.
    QMDateTime now;
    QMGetCurrentDateTime(&now, true);
    writeLine(out, QMFxPropHtmlTimeStampLine(now));
    writeLine(out, "</BODY>");
    writeLine(out, "</HTML>");

    // Closing flushes what is still buffered, and a failure there also sets the fail state.
    // Testing before the close could miss an error in the last part of the page, for instance on a
    // full disk.
    out.close();
    if (out.fail()) {
        QDL_LOG_ERROR(logger(), QMFxPropFillMarkers(qdl::String("Could not write the page '%1'."), {path}));
        return false;
    }
    return true;
}
