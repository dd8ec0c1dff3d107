// qorhost sheet [MODULE] [VALUES] --across NAME=V1,V2,... [--down NAME=V1,V2,...]
//               -o FILE.png [--size N] [--blend]

#include <cstdio>
#include <memory>
#include <optional>

#include "tools/qorhost/commands.h"
#include "tools/qorhost/material_module.h"
#include "tools/qorhost/sheet_layout.h"
#include "tools/qorhost/sheet_sweep.h"

#if defined(_WIN32)
#include <cstdint>
#include <vector>

#include "tools/qorhost/png_file.h"
#include "tools/qorhost/preview_renderer.h"
#endif

namespace qorhost {

namespace {

// Limits for a single cell. The whole sheet has a limit of its own, kLargestSheet, which RunSheet
// checks once the number of cells is known.
constexpr long kSmallestCell = 32;
constexpr long kLargestCell = 1024;

// across is optional just while parsing: ParseSheet refuses a request without it, and the later
// code dereferences it unchecked. down may stay empty, which means a sheet of one row.
struct SheetRequest {
    std::string modulePath;
    MaterialInputs base;
    std::optional<Sweep> across;
    std::optional<Sweep> down;
    std::string output;
    long size = 128;
    bool blend = false;
};

// One flag of sheet's own and its value. 0, or the exit code of the usage
// error printed.
int TakeSheetFlag(ArgumentList& args, SheetRequest* request) {
    const std::string flag = args.Take();
    if (flag == "--blend") {
        request->blend = true;
        return 0;
    }
    const bool takesValue = flag == "-o" || flag == "--output" || flag == "--size" ||
                            flag == "--across" || flag == "--down";
    // Checked before a value is asked for, so that an unknown flag is named as such even when
    // nothing follows it.
    if (!takesValue) {
        return UsageError("sheet does not take \"" + flag + "\"");
    }
    std::string text;
    std::string error;
    if (!args.TakeValue(flag, &text, &error)) {
        return UsageError(error);
    }
    if (flag == "-o" || flag == "--output") {
        request->output = text;
    } else if (flag == "--size") {
        if (!ParseCount(text, kSmallestCell, kLargestCell, &request->size)) {
            return UsageError("--size takes a cell's width in pixels from " +
                              std::to_string(kSmallestCell) + " to " +
                              std::to_string(kLargestCell) + ", not \"" + text + "\"");
        }
    } else {
        // Only --across and --down are left for this branch. The sweep is parsed into a local, so
        // the request changes only on success, and a repeated flag replaces the earlier sweep.
        Sweep sweep;
        if (!ParseSweep(text, &sweep, &error)) {
            return UsageError(flag + ": " + error);
        }
        (flag == "--across" ? request->across : request->down) = sweep;
    }
    return 0;
}

// 0 when the request is complete; else the exit code of the usage error printed.
int ParseSheet(ArgumentList& args, SheetRequest* request) {
    std::string error;
    if (std::optional<std::string> given = args.TakePositional()) {
        request->modulePath = *given;
    }
    // A value flag that was taken passes both tests below and the loop goes on; kNotMine hands the
    // argument to TakeSheetFlag.
    while (!args.Done()) {
        const FlagResult taken = TakeValueFlag(args, request->base, &error);
        if (taken == FlagResult::kBad) {
            return UsageError(error);
        }
        if (taken == FlagResult::kNotMine) {
            if (const int status = TakeSheetFlag(args, request)) {
                return status;
            }
        }
    }
    if (request->output.empty()) {
        return UsageError("sheet needs -o FILE.png");
    }
    if (!request->across) {
        return UsageError("sheet needs --across NAME=V1,V2,...: the value that changes across");
    }
    // DrawCells applies the down value after the across value. With one name in both, the down
    // value would win and all the columns would look alike.
    if (request->down && request->down->name == request->across->name) {
        return UsageError("--across and --down both sweep " + request->across->name);
    }
    return 0;
}

// Needs across to be set. Three values across and two down give 3 columns, 2 rows and two label
// lines per cell; without down it is one row with one label line.
SheetLayout RequestLayout(const SheetRequest& request) {
    return LayOutSheet(
        static_cast<int>(request.size), static_cast<int>(request.across->values.size()),
        request.down ? static_cast<int>(request.down->values.size()) : 1, request.down ? 2 : 1);
}

#if defined(_WIN32)
// Renders every cell with one renderer and labels it with its swept values.
bool DrawCells(PreviewRenderer& renderer, const SheetRequest& request, SheetPicture* sheet,
               std::string* error) {
    const SheetLayout& layout = sheet->Layout();
    // One buffer serves all the cells, so each picture has to be placed in the sheet before the
    // next Render refills it.
    std::vector<std::uint32_t> cell;
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            // Made anew for each cell, and its values start from request.base, so nothing swept in
            // one cell carries over to the next.
            MaterialSource source;
            source.values = WithSweptValue(request.base, *request.across, column);
            std::vector<std::string> label = {SweptValueLabel(*request.across, column)};
            if (request.down) {
                // Applied on top of the across value and not on the base, so that both hold. With
                // A=1,2 across and B=5,6 down, column 1 of row 0 shows A=2 and B=5, labelled in
                // that order.
                source.values = WithSweptValue(source.values, *request.down, row);
                label.push_back(SweptValueLabel(*request.down, row));
            }
            if (!renderer.Render(source, request.blend, &cell, error)) {
                return false;
            }
            sheet->PlaceCell(column, row, cell);
            sheet->LabelCell(column, row, label);
        }
    }
    return true;
}
#endif

}  // namespace

// Parses, checks the sheet's size, then renders the cells and writes them as a single PNG. The
// first two steps run on every platform, so usage errors look the same in builds that cannot draw.
int RunSheet(ArgumentList& args) {
    SheetRequest request;
    request.modulePath = DefaultModulePath();
    if (const int status = ParseSheet(args, &request)) {
        return status;
    }
    const SheetLayout layout = RequestLayout(request);
    // Checked before the renderer is opened and the picture is allocated. Cell size and value
    // counts can each be acceptable and still multiply to too much: 20 values at 1024 pixels need
    // at least 20480 across.
    if (layout.Width() > kLargestSheet || layout.Height() > kLargestSheet) {
        return UsageError("the sheet would be " + std::to_string(layout.Width()) + " x " +
                          std::to_string(layout.Height()) + " pixels, more than " +
                          std::to_string(kLargestSheet) + " either way: fewer values or --size");
    }
#if defined(_WIN32)
    std::string error;
    // Opened at the size of a cell, not of the sheet, because it draws one cell at a time.
    std::unique_ptr<PreviewRenderer> renderer =
        PreviewRenderer::Open(request.modulePath, layout.cellSize, &error);
    if (renderer == nullptr) {
        return Failure(error);
    }
    SheetPicture sheet(layout);
    // WritePng runs only if every cell was drawn, so a failure halfway leaves no partial sheet on
    // disk.
    if (!DrawCells(*renderer, request, &sheet, &error) ||
        !WritePng(request.output, layout.Width(), layout.Height(), sheet.Pixels(), &error)) {
        return Failure(error);
    }
    std::printf("sheet written to %s (%d x %d cells of %d pixels, %d x %d)\n",
                request.output.c_str(), layout.columns, layout.rows, layout.cellSize,
                layout.Width(), layout.Height());
    return kExitSuccess;
#else
    return Failure(
        "sheet needs the Windows build: run build/windows/bin/qorhost.exe sheet under Wine "
        "with an X display, as scripts/run-main.sh does");
#endif
}

}  // namespace qorhost
