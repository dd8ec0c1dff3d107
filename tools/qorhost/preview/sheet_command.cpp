// qorhost sheet [MODULE] [VALUES] [--across NAME=V1,V2,... [--down NAME=V1,V2,...]]
//               -o FILE.png [--size N] [SCENE OPTIONS]

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/preview/png_file.h"
#include "tools/qorhost/preview/preview_renderer.h"
#include "tools/qorhost/preview/sheet_caption.h"
#include "tools/qorhost/preview/sheet_layout.h"
#include "tools/qorhost/preview/sheet_sweep.h"

namespace qorhost {

namespace {

// The range handed to AddCountOption for --size. Sheet casts the size to int, and the upper bound
// keeps that cast and the layout's products small.
constexpr long kSmallestCell = 32;
constexpr long kLargestCell = 1024;

// One run's options, filled in by the callbacks and pointers that AddSheetCommand registers. An
// empty across or down means the flag was not given. Sheet tells the cases apart: neither flag
// gives the default grid, --down alone is paired with the default across sweep, and --across alone
// makes a single row.
struct SheetRequest {
    std::string modulePath;
    MaterialInputs base;
    std::optional<Sweep> across;
    std::optional<Sweep> down;
    std::string output;
    long size = 128;
    PreviewScene scene;
};

// Warnings go to stderr, so stdout carries just the line about the written sheet.
void Warn(const std::string& warning) {
    static_cast<void>(std::fprintf(stderr, "qorhost: warning: %s\n", warning.c_str()));
}

// One cell as drawn: its picture, what its material held, its label.
struct DrawnCell {
    // Must hold cellSize * cellSize pixels, since PlaceCell ignores a picture of another size.
    std::vector<std::uint32_t> picture;
    RenderedMaterial rendered;
    // The across label first, then the down label if there is a down sweep. WarnAboutCells picks a
    // label by that position.
    std::vector<std::string> label;
};

// Renders every cell with one renderer, row by row, into *cells.
bool DrawCells(PreviewRenderer& renderer, const SheetRequest& request,
               std::vector<DrawnCell>* cells, std::string* error) {
    // Without a down sweep the grid is still one row high, so the loops below need no special
    // case.
    const std::size_t rows = request.down ? request.down->Count() : 1;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < request.across->Count(); ++column) {
            MaterialSource source;
            DrawnCell cell;
            source.values = WithSweptValue(request.base, *request.across, column);
            cell.label = {SweptValueLabel(*request.across, column)};
            if (request.down) {
                // The down value is laid over the across value. Both survive because Sheet has
                // already refused two sweeps of the same name; otherwise this one would overwrite
                // the first.
                source.values = WithSweptValue(source.values, *request.down, row);
                cell.label.push_back(SweptValueLabel(*request.down, row));
            }
            // The first cell that fails ends the run. Cells already in *cells stay there, but
            // Sheet returns without using them.
            if (!renderer.Render(source, request.scene, &cell.picture, error, &cell.rendered)) {
                return false;
            }
            // Row by row order is a contract with Sheet, which finds a cell at row * columns +
            // column.
            cells->push_back(std::move(cell));
        }
    }
    return true;
}

// The warnings that only the drawn cells can tell: power swept where the
// material has no highlight, and alpha that cannot show.
void WarnAboutCells(const SheetRequest& request, const std::vector<DrawnCell>& cells) {
    const bool powerAcross = request.across->name == "power";
    const bool powerSwept = powerAcross || (request.down && request.down->name == "power");
    // Alpha counts as the user's own whether it came from its flag or from either sweep.
    // AlphaWarning needs to know, because an alpha below 1 without blending is worth a warning
    // only when someone asked for it.
    const bool userGaveAlpha = request.base.alpha || request.across->name == "alpha" ||
                               (request.down && request.down->name == "alpha");
    std::vector<std::string> flatLabels;
    // flat counts the cells drawn without a highlight while power is swept, and clear counts those
    // whose alpha cannot show.
    int flat = 0;
    int clear = 0;
    float hiddenAlpha = 0.0f;
    const int of = static_cast<int>(cells.size());
    for (const DrawnCell& cell : cells) {
        if (powerSwept && cell.rendered.reached.specularEnable == 0) {
            ++flat;
            // Two lines mean there are two sweeps, and the label wanted is that of the one that is
            // not power. With power=5,20,80 across and specular down, a row without highlight adds
            // its specular label three times and makes flat 3 of 9.
            if (cell.label.size() == 2) {
                flatLabels.push_back(cell.label[powerAcross ? 1 : 0]);
            }
        }
        // A material that holds no alpha is taken as opaque.
        const float alpha = cell.rendered.inputs.alpha.value_or(1.0f);
        // Only whether the text is empty matters here, so the place is left blank. The warning is
        // worded once, after the loop, when the count is known.
        if (!AlphaWarning(alpha, userGaveAlpha, request.scene.blend, "").empty()) {
            hiddenAlpha = alpha;
            ++clear;
        }
    }
    const std::string power = PowerWithoutSpecularWarning(flatLabels, flat, of);
    if (!power.empty()) {
        Warn(power);
    }
    // Alpha swept without blending is told before the cells are drawn.
    const bool alphaSwept =
        request.across->name == "alpha" || (request.down && request.down->name == "alpha");
    // The exception covers just alpha swept without blending. With blending, alpha=0,0.5,1 across
    // and no down sweep still warns "in 1 of 3 cells", for the cell at 0.
    if (clear > 0 && !(alphaSwept && !request.scene.blend)) {
        const std::string where =
            clear == of ? "in every cell"
                        : "in " + std::to_string(clear) + " of " + std::to_string(of) + " cells";
        Warn(AlphaWarning(hiddenAlpha, userGaveAlpha, request.scene.blend, where));
    }
}

// Takes the request by value, so the defaults filled in below do not reach the one the command
// line wrote to. Checks that need no drawing come first, then the cells are drawn, and the final
// layout waits for what they report.
int Sheet(SheetRequest request) {
    // Without sweeps, the main job's sheet: power across, specular down, on
    // its dark red unless a diffuse is given.
    if (!request.across) {
        request.across = DefaultAcrossSweep();
        if (!request.down) {
            request.down = DefaultDownSweep();
        }
        if (!request.base.diffuse) {
            request.base.diffuse = DefaultSheetDiffuse();
        }
    }
    // Every cell would show its row's value alone, under a label that also names the column's.
    if (request.down && request.down->name == request.across->name) {
        return UsageError("--across and --down both sweep " + request.across->name);
    }
    // The grid alone, before the caption: too large a grid is refused
    // before anything is drawn.
    const SheetLayout grid = PlanSheet(static_cast<int>(request.size), *request.across,
                                       request.down, MaterialInputs{}, request.scene)
                                 .layout;
    if (grid.Width() > kLargestSheet || grid.Height() > kLargestSheet) {
        return UsageError("the sheet would be at least " + std::to_string(grid.Width()) + " x " +
                          std::to_string(grid.Height()) + " pixels, more than " +
                          std::to_string(kLargestSheet) + " either way: fewer values or --size");
    }
    std::string error;
    // One renderer, opened for the cell's size, serves all cells.
    std::unique_ptr<PreviewRenderer> renderer =
        PreviewRenderer::Open(request.modulePath, grid.cellSize, &error);
    if (renderer == nullptr) {
        return Failure(error);
    }
    // Told before drawing, so these warnings appear even if a cell then fails.
    for (const std::string& warning :
         SweepWarnings(*request.across, request.down, request.scene.blend)) {
        Warn(warning);
    }
    std::vector<DrawnCell> cells;
    if (!DrawCells(*renderer, request, &cells, &error)) {
        return Failure(error);
    }
    WarnAboutCells(request, cells);
    // Planned again now that the material's real values are known. The first cell will do for
    // them, as the caption lists only values no sweep changes. front() needs at least one cell:
    // ParseSweep accepts no sweep without a value.
    const SheetPlan plan = PlanSheet(static_cast<int>(request.size), *request.across, request.down,
                                     cells.front().rendered.inputs, request.scene);
    const SheetLayout& layout = plan.layout;
    // The real caption can be wider or taller than the first plan's, so the limit is checked again
    // before the pixels are allocated.
    if (layout.Width() > kLargestSheet || layout.Height() > kLargestSheet) {
        return Failure("the sheet with its caption would be " + std::to_string(layout.Width()) +
                       " x " + std::to_string(layout.Height()) + " pixels, more than " +
                       std::to_string(kLargestSheet) + " either way: fewer values or --size");
    }
    SheetPicture sheet(layout);
    sheet.Caption(plan.caption);
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            // The same order DrawCells wrote: with 3 columns, row 1 and column 2 give index 5.
            const DrawnCell& cell =
                cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(layout.columns) +
                      static_cast<std::size_t>(column)];
            sheet.PlaceCell(column, row, cell.picture);
            // The swatches show what the material held when drawn, not what was asked for, so
            // values the user never gave can appear too.
            sheet.SwatchCell(column, row, cell.rendered.inputs);
            // A keyed plan puts the values into the caption's legend, so the cell gets one short
            // key in place of its one or two label lines.
            sheet.LabelCell(column, row,
                            plan.keyed
                                ? std::vector<std::string>{CellKey(column, row, bool(request.down))}
                                : cell.label);
        }
    }
    if (!WritePng(request.output, layout.Width(), layout.Height(), sheet.Pixels(), &error)) {
        return Failure(error);
    }
    std::printf("sheet written to %s (%d x %d cells of %d pixels, %d x %d)\n",
                request.output.c_str(), layout.columns, layout.rows, layout.cellSize,
                layout.Width(), layout.Height());
    return kExitSuccess;
}

// Registers an option that is parsed by ParseSweep as the command line is read. The callback keeps
// target as a bare pointer, so what it points to must outlive the parsing.
CLI::Option* AddSweepOption(CLI::App& command, const std::string& name,
                            std::optional<Sweep>* target, const std::string& help) {
    return command
        .add_option_function<std::string>(
            name,
            [name, target](const std::string& text) {
                // Parsed into a local, so *target stays empty unless the whole text is good.
                Sweep sweep;
                std::string error;
                if (!ParseSweep(text, &sweep, &error)) {
                    // The option's name goes in front, since ParseSweep does not know whether it
                    // is reading --across or --down.
                    throw BadArgument(name + ": " + error);
                }
                *target = sweep;
            },
            help)
        ->type_name("NAME=V1,V2,...");
}

}  // namespace

void AddSheetCommand(CommandLine& line) {
    // The options below keep pointers into this request after the function has returned. The
    // command's action holds a shared_ptr to it, which keeps those pointers valid.
    auto request = std::make_shared<SheetRequest>();
    // Set before parsing, so it stands when no MODULE is given.
    request->modulePath = DefaultModulePath();
    CLI::App& command = line.Add("sheet", "a grid of previews, one a swept value (Windows build)",
                                 [request] { return Sheet(*request); });
    AddModuleArgument(command, &request->modulePath);
    AddMaterialValueOptions(command, &request->base);
    // The default_str is only text for the help. The defaults themselves are filled in by Sheet,
    // so a change to DefaultAcrossSweep, DefaultDownSweep or DefaultSheetDiffuse has to be
    // repeated here.
    AddSweepOption(command, "--across", &request->across,
                   "the value that changes from column to column; NAME is diffuse, emissive, "
                   "specular (a number sets red, green and blue alike; colours go "
                   "R,G,B/R,G,B/...), power, alpha or texture-factor")
        ->default_str(
            "power=5,20,80, with --down specular=0,0.5,1 and --diffuse 0.5,0.1,0.1 unless given");
    AddSweepOption(command, "--down", &request->down,
                   "the value that changes from row to row, NAME as for --across");
    AddPngOutputOption(command, &request->output);
    AddCountOption(command, "--size", kSmallestCell, kLargestCell, "a whole number of pixels",
                   &request->size, "each cell's picture's width and height in pixels");
    AddPreviewSceneOptions(command, &request->scene,
                           "blend each sphere over the background by its diffuse alpha");
}

}  // namespace qorhost
