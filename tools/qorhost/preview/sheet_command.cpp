// qorhost sheet [MODULE] [VALUES] [--across NAME=V1,V2,... [--down NAME=V1,V2,...]]
//               -o FILE.png [--size N] [--blend]

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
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

constexpr long kSmallestCell = 32;
constexpr long kLargestCell = 1024;

struct SheetRequest {
    std::string modulePath;
    MaterialInputs base;
    std::optional<Sweep> across;
    std::optional<Sweep> down;
    std::string output;
    long size = 128;
    bool blend = false;
};

SheetLayout RequestLayout(const SheetRequest& request, int captionLines) {
    return LayOutSheet(static_cast<int>(request.size),
                       static_cast<int>(request.across->values.size()),
                       request.down ? static_cast<int>(request.down->values.size()) : 1,
                       request.down ? 2 : 1, captionLines);
}

void Warn(const std::string& warning) {
    static_cast<void>(std::fprintf(stderr, "qorhost: warning: %s\n", warning.c_str()));
}

// Renders every cell with one renderer and labels it with its swept values;
// warns when power is swept over cells without a specular highlight.
bool DrawCells(PreviewRenderer& renderer, const SheetRequest& request, SheetPicture* sheet,
               std::string* error) {
    const SheetLayout& layout = sheet->Layout();
    std::vector<std::uint32_t> cell;
    const bool powerAcross = request.across->name == "power";
    const bool powerSwept = powerAcross || (request.down && request.down->name == "power");
    std::vector<std::string> flatLabels;
    int flat = 0;
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            MaterialSource source;
            source.values = WithSweptValue(request.base, *request.across, column);
            std::vector<std::string> label = {SweptValueLabel(*request.across, column)};
            if (request.down) {
                source.values = WithSweptValue(source.values, *request.down, row);
                label.push_back(SweptValueLabel(*request.down, row));
            }
            DeviceReport reached;
            if (!renderer.Render(source, request.blend, &cell, error, &reached)) {
                return false;
            }
            sheet->PlaceCell(column, row, cell);
            sheet->LabelCell(column, row, label);
            if (powerSwept && reached.specularEnable == 0) {
                ++flat;
                if (label.size() == 2) {
                    flatLabels.push_back(label[powerAcross ? 1 : 0]);
                }
            }
        }
    }
    const std::string warning =
        PowerWithoutSpecularWarning(flatLabels, flat, layout.columns * layout.rows);
    if (!warning.empty()) {
        Warn(warning);
    }
    return true;
}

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
    if (request.down && request.down->name == request.across->name) {
        return UsageError("--across and --down both sweep " + request.across->name);
    }
    // The caption's width is the grid's, which does not depend on it.
    const int width = RequestLayout(request, 0).Width() - 2 * SheetLayout::kGap;
    const std::vector<std::string> caption =
        FixedValuesCaption(request.base, *request.across, request.down, request.blend, width);
    const SheetLayout layout = RequestLayout(request, static_cast<int>(caption.size()));
    if (layout.Width() > kLargestSheet || layout.Height() > kLargestSheet) {
        return UsageError("the sheet would be " + std::to_string(layout.Width()) + " x " +
                          std::to_string(layout.Height()) + " pixels, more than " +
                          std::to_string(kLargestSheet) + " either way: fewer values or --size");
    }
    std::string error;
    std::unique_ptr<PreviewRenderer> renderer =
        PreviewRenderer::Open(request.modulePath, layout.cellSize, &error);
    if (renderer == nullptr) {
        return Failure(error);
    }
    for (const std::string& warning : SweepWarnings(*request.across, request.down, request.blend)) {
        Warn(warning);
    }
    SheetPicture sheet(layout);
    sheet.Caption(caption);
    if (!DrawCells(*renderer, request, &sheet, &error) ||
        !WritePng(request.output, layout.Width(), layout.Height(), sheet.Pixels(), &error)) {
        return Failure(error);
    }
    std::printf("sheet written to %s (%d x %d cells of %d pixels, %d x %d)\n",
                request.output.c_str(), layout.columns, layout.rows, layout.cellSize,
                layout.Width(), layout.Height());
    return kExitSuccess;
}

CLI::Option* AddSweepOption(CLI::App& command, const std::string& name,
                            std::optional<Sweep>* target, const std::string& help) {
    return command
        .add_option_function<std::string>(
            name,
            [name, target](const std::string& text) {
                Sweep sweep;
                std::string error;
                if (!ParseSweep(text, &sweep, &error)) {
                    throw BadArgument(name + ": " + error);
                }
                *target = sweep;
            },
            help)
        ->type_name("NAME=V1,V2,...");
}

}  // namespace

void AddSheetCommand(CommandLine& line) {
    auto request = std::make_shared<SheetRequest>();
    request->modulePath = DefaultModulePath();
    CLI::App& command = line.Add("sheet", "a grid of previews, one a swept value (Windows build)",
                                 [request] { return Sheet(*request); });
    AddModuleArgument(command, &request->modulePath);
    AddMaterialValueOptions(command, &request->base);
    AddSweepOption(command, "--across", &request->across,
                   "the value that changes from column to column; NAME is diffuse, emissive, "
                   "specular (red, green and blue alike), power, alpha or texture-factor")
        ->default_str(
            "power=5,20,80, with --down specular=0,0.5,1 and --diffuse 0.5,0.1,0.1 unless given");
    AddSweepOption(command, "--down", &request->down,
                   "the value that changes from row to row, NAME as for --across");
    AddPngOutputOption(command, &request->output);
    AddCountOption(command, "--size", kSmallestCell, kLargestCell, "a whole number of pixels",
                   &request->size, "each cell's picture's width and height in pixels");
    command.add_flag("--blend", request->blend,
                     "blend each sphere over the checkerboard by its diffuse alpha");
}

}  // namespace qorhost
