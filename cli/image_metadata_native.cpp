#include "image_metadata_native.h"

#include <cstring>

namespace {

// Tags that describe how the input TIFF stored its pixels; the output has
// its own layout, so they must not travel with the EXIF data.
const char* const kLayoutTags[] = {
    "NewSubfileType", "SubfileType", "ImageWidth", "ImageLength", "BitsPerSample", "Compression",
    "PhotometricInterpretation", "Thresholding", "FillOrder", "StripOffsets", "SamplesPerPixel", "RowsPerStrip",
    "StripByteCounts", "PlanarConfiguration", "Predictor", "ExtraSamples", "SampleFormat", "TileWidth", "TileLength",
    "TileOffsets", "TileByteCounts", "ColorMap", "JPEGTables", "YCbCrSubSampling", "YCbCrPositioning",
    "YCbCrCoefficients", "ReferenceBlackWhite", "XMLPacket", "IPTCNAA", "InterColorProfile", "ImageResources",
    "SubIFDs", "JPEGInterchangeFormat", "JPEGInterchangeFormatLength"};

void quietExiv2() {
    static const bool once = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    (void)once;
}

int orientationOf(const ImageMetadata& m) {
    auto exif = m.exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    long value = 1;
    if (exif != m.exif.end() && exif->count() > 0) value = exif->toLong();
    else {
        auto xmp = m.xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (xmp != m.xmp.end()) value = xmp->toLong();
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

}  // namespace

// The main IFD of a TIFF holds its layout: keep only what describes the
// picture, take the colour profile from its tag, and drop other IFDs' images.
void keepPictureTagsOfTiff(ImageMetadata& m);

bool isRgbProfile(const std::vector<uint8_t>& icc) { return icc.size() >= 20 && std::memcmp(&icc[16], "RGB ", 4) == 0; }

std::shared_ptr<ImageMetadata> readImageMetadata(const std::string& file, ImageFormat format, int& orientation) {
    orientation = 1;
    quietExiv2();
    auto metadata = std::make_shared<ImageMetadata>();
    try {
        Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(file.data()), static_cast<long>(file.size()));
        if (!image.get()) return nullptr;
        image->readMetadata();
        metadata->exif = image->exifData();
        metadata->xmp = image->xmpData();
        metadata->iptc = image->iptcData();
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* icc = image->iccProfile();
            metadata->icc.assign(icc->pData_, icc->pData_ + icc->size_);
        }
    } catch (const std::exception&) {
        return nullptr;  // the pixels are still read; the metadata is left out
    }
    try {
        if (format == ImageFormat::kTiff) keepPictureTagsOfTiff(*metadata);
    } catch (const std::exception&) {
        return nullptr;
    }
    orientation = orientationOf(*metadata);
    if (metadata->empty()) return nullptr;
    return metadata;
}

void keepPictureTagsOfTiff(ImageMetadata& m) {
    ImageMetadata* metadata = &m;
    if (metadata->icc.empty()) {
        auto tag = metadata->exif.findKey(Exiv2::ExifKey("Exif.Image.InterColorProfile"));
        if (tag != metadata->exif.end() && tag->size() > 0) {
            metadata->icc.resize(tag->size());
            tag->copy(metadata->icc.data(), Exiv2::littleEndian);
        }
    }
    {
        for (const char* name : kLayoutTags) {
            auto tag = metadata->exif.findKey(Exiv2::ExifKey(std::string("Exif.Image.") + name));
            if (tag != metadata->exif.end()) metadata->exif.erase(tag);
        }
        for (auto it = metadata->exif.begin(); it != metadata->exif.end();) {
            const std::string group = it->groupName();
            if (group.rfind("SubImage", 0) == 0 || group.rfind("Image2", 0) == 0 || group.rfind("Image3", 0) == 0)
                it = metadata->exif.erase(it);
            else
                ++it;
        }
    }
}

ImageMetadata metadataForOutput(const ImageMetadata& in, int width, int height) {
    ImageMetadata out = in;
    Exiv2::ExifThumb(out.exif).erase();
    auto orientation = out.exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (orientation != out.exif.end()) out.exif["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
    if (out.xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != out.xmp.end()) out.xmp["Xmp.tiff.Orientation"] = "1";
    if (out.exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != out.exif.end()) {
        out.exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
        out.exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
    }
    if (out.xmp.findKey(Exiv2::XmpKey("Xmp.exif.PixelXDimension")) != out.xmp.end()) {
        out.xmp["Xmp.exif.PixelXDimension"] = std::to_string(width);
        out.xmp["Xmp.exif.PixelYDimension"] = std::to_string(height);
    }
    return out;
}

std::vector<uint8_t> exifBytes(const Exiv2::ExifData& exif) {
    Exiv2::Blob blob;
    if (!exif.empty()) Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

std::string xmpPacket(const Exiv2::XmpData& xmp) {
    std::string packet;
    if (!xmp.empty() && Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) != 0) packet.clear();
    return packet;
}

bool addMetadataWithExiv2(std::string& encoded, const ImageMetadata& metadata, std::string& error) {
    quietExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.data()),
                                                                static_cast<long>(encoded.size()));
        image->setExifData(metadata.exif);
        image->setXmpData(metadata.xmp);
        image->setIptcData(metadata.iptc);
        if (!metadata.icc.empty()) {
            Exiv2::DataBuf icc(metadata.icc.data(), static_cast<long>(metadata.icc.size()));
            image->setIccProfile(icc, false);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0) throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed, "memory");
        encoded.resize(io.size());
        const long got = io.read(reinterpret_cast<Exiv2::byte*>(&encoded[0]), static_cast<long>(encoded.size()));
        io.close();
        if (got != static_cast<long>(encoded.size())) throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    } catch (const std::exception& e) {
        error = std::string("exiv2 cannot add the metadata: ") + e.what();
        return false;
    }
    return true;
}
