/*
 * Takes a snapshot of what the device was last given and prints it as text. ReadDevice draws on
 * two sources, the recorder for the material and the graphics channel for the render states.
 * PrintFrameReport uses nothing but the snapshot, so it needs no host.
 */
#include "tools/qorhost/material/device_report.h"

#include <string>

#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_fields.h"

namespace qorhost {

DeviceReport ReadDevice(refhost::Host& host) {
    DeviceReport report;
    hostlib::DeviceGraphicsChannel* graphics = host.Graphics();
    // The report keeps its defaults here, and hasDevice being false makes PrintFrameReport stop
    // after one line.
    if (graphics == nullptr || graphics->Device() == nullptr) {
        return report;
    }
    report.hasDevice = true;
    const hostlib::RecordingDevice* recorder = host.Recorder();
    // The count is tested first so that LastMaterial is asked only when a material was recorded; a
    // host without a recorder counts as never set.
    report.materialSet = recorder != nullptr && recorder->MaterialCount() > 0;
    if (report.materialSet) {
        report.material = recorder->LastMaterial();
    }
    report.specularEnable = graphics->LastValue(D3DRS_SPECULARENABLE);
    report.textureFactor = graphics->LastValue(D3DRS_TEXTUREFACTOR);
    return report;
}

void PrintFrameReport(std::FILE* out, long frame, const DeviceReport& report) {
    static_cast<void>(std::fprintf(out, "frame %ld\n", frame));
    if (!report.hasDevice) {
        static_cast<void>(std::fputs("  no device\n", out));
        return;
    }
    if (!report.materialSet) {
        static_cast<void>(std::fputs("  material: never set\n", out));
    } else {
        for (int index = 0; index < kMaterialFloatCount; ++index) {
            static_cast<void>(
                std::fprintf(out, "  %-12s %s\n", kMaterialFieldNames[index],
                             FormatFloat(MaterialFloat(report.material, index)).c_str()));
        }
    }
    // Both states are printed even when no material was set. The casts match %lu and %lX whatever
    // type std::uint32_t is; a factor of 255 prints as 0x000000FF.
    static_cast<void>(std::fprintf(out, "  %-22s %lu\n", "D3DRS_SPECULARENABLE",
                                   static_cast<unsigned long>(report.specularEnable)));
    static_cast<void>(std::fprintf(out, "  %-22s 0x%08lX\n", "D3DRS_TEXTUREFACTOR",
                                   static_cast<unsigned long>(report.textureFactor)));
}

}  // namespace qorhost
