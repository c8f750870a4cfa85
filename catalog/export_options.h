// The export options record under the catalogue's names. The record and its JSON form live
// with the application's documents; the catalogue's helpers keep it within its limits.
#pragma once

#include "settings/documents/export_options.h"

namespace photo_app::catalog {

// The codes of the export file type; Unknown (255) is the answer for a word that names none.
using ExportFormat = settings::ExportFileType;

using settings::Naming;
using settings::NamingKind;
using settings::Options;
using settings::OutputSpace;
using settings::Sharpening;
using settings::Watermark;
using settings::WatermarkCorner;

}  // namespace photo_app::catalog
