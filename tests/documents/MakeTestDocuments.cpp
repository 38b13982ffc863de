// Writes the small documents the document tests draw, into the folder given:
// PDF files written object by object (so that each shows one thing: a font
// that is not embedded, a scanned page in DCT or CCITT coding, a broken
// cross-reference table, a bomb), an XPS package and an SVG file.
// make-documents.sh adds those MuPDF's own tool makes and MuPDF's drawings.

#include <zlib.h>

#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "TestPictures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small test documents as bytes in memory, then writes each one under its name into the
// folder given. PdfWriter collects object bodies, and its Finish step lays them out and derives
// the cross-reference table. OnePage fills objects 1 to 4, so the first picture or form added
// after it is object 5, the number its callers write into the page's resources by hand.
// DeflateRepeated turns a short unit into a huge stream that stays small on disk, while XpsPackage
// and SvgPage wrap page content for the other two formats. The main function builds the whole list
// before it writes the first file.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void Append(Bytes& to, const std::string& text) { to.insert(to.end(), text.begin(), text.end()); }

// The two arguments must be different vectors, since inserting a vector's own range into itself is
// undefined.
void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// A PDF file: objects numbered from 1 in the order added, then the
// cross-reference table and the trailer (the catalog is object 1).
class PdfWriter {
public:
    // Returns the new object's number, which is the count after the push, so the first body is
    // object 1. References such as "2 0 R" are plain text that nothing here checks: changing the
    // order of the calls means changing those numbers too.
    int Add(const std::string& body) {
        objects_.push_back(ToBytes(body));
        return static_cast<int>(objects_.size());
    }
    // /Length counts the data alone; the newline before "endstream" is outside it. The dictionary
    // text goes in without its brackets and may be empty.
    int AddStream(const std::string& dictionary, const Bytes& data) {
        Bytes body = ToBytes("<< " + dictionary + " /Length " + std::to_string(data.size()) +
                             " >>\nstream\n");
        Append(body, data);
        Append(body, "\nendstream");
        objects_.push_back(body);
        return static_cast<int>(objects_.size());
    }
    // offsetShift moves every offset the table gives (a damaged table).
    Bytes Finish(long offsetShift = 0) const {
        // The second line is a PDF comment of four bytes above 127, the customary sign to other
        // tools that the file is binary. The header takes 15 bytes, so object 1 starts at offset
        // 15.
        Bytes file = ToBytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            // Taken before the object's own header is appended, because a table entry has to point
            // at the "N 0 obj" line and not at the body.
            offsets.push_back(file.size());
            Append(file, std::to_string(i + 1) + " 0 obj\n");
            Append(file, objects_[i]);
            Append(file, "\nendobj\n");
        }
        const std::size_t xref = file.size();
        // The table has one entry more than there are objects: entry 0 is the head of the free
        // list, which PDF requires. /Size in the trailer counts it as well.
        Append(file, "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n");
        for (const std::size_t offset : offsets) {
            char line[32];
            // An entry must be exactly 20 bytes, as readers find entry N by multiplying: 10
            // digits, a space, 5 digits, a space, "n", then a space and a newline. Object 1 gives
            // 0000000015, or 0000000022 with a shift of 7.
            std::snprintf(line, sizeof line, "%010ld 00000 n \n",
                          static_cast<long>(offset) + offsetShift);
            Append(file, line);
        }
        // startxref gets the true position even when the entries are shifted, so a reader finds a
        // damaged table whose entries point to the wrong places.
        Append(file, "trailer\n<< /Size " + std::to_string(objects_.size() + 1) +
                         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        return file;
    }

private:
    // Bodies only, without the "obj" and "endobj" lines; the one at index i is object i + 1.
    std::vector<Bytes> objects_;
};

// Catalog, page tree and one 600 x 800 page with these resources and content.
PdfWriter OnePage(const std::string& resources, const Bytes& content) {
    // Returns the writer and not the finished file, so that a caller can still add the objects its
    // resources refer to before calling Finish.
    PdfWriter pdf;
    pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << " + resources +
            " >> /Contents 4 0 R >>");
    pdf.AddStream("", content);
    return pdf;
}

// PDF's y axis points up, so the blue rectangle, y 460 to 740, lies in the upper half of the page.
// The test of other canvas shapes relies on it: at 30 pixels for 800 units, row 10 falls at about
// y 507 to 533, inside the blue.
const char* const kVectorContent =
    "0.2 0.4 0.8 rg 60 460 480 280 re f\n"
    "0.9 0.1 0.1 RG 14 w 80 80 m 200 400 400 0 540 300 c S\n"
    "0 0.6 0.2 rg 300 250 m 420 250 l 360 400 l h f\n"
    "0 g 2 w 40 40 520 720 re S\n";

// Neither font dictionary names a font file, so whoever draws the page has to supply a substitute.
// Td moves are relative within a text block and start afresh at each BT: the lines sit at y 640
// and 520, then at 300 and 200.
Bytes TextPage() {
    return OnePage(
               "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
               "/F2 << /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /FirstChar 32 "
               "/LastChar 126 /Flags 32 >> >>",
               ToBytes("BT /F1 96 Tf 40 640 Td (Page) Tj 0 -120 Td (text) Tj ET\n"
                       "BT /F2 72 Tf 40 300 Td (Arial) Tj 0 -100 Td (Bold) Tj ET\n"))
        .Finish();
}

// An image fills the unit square, and the cm matrix stretches that to the whole page. 240 x 320
// and 600 x 800 are both 3:4, so the picture is scaled by 2.5 both ways without distortion.
Bytes ScannedDct() {
    const Raster raster = SmoothRaster(240, 320, 3);
    const Bytes jpeg = MakeJpeg(raster, JpegOptions{});
    PdfWriter pdf =
        OnePage("/XObject << /Im1 5 0 R >>", ToBytes("q 600 0 0 800 0 0 cm /Im1 Do Q\n"));
    pdf.AddStream(
        "/Type /XObject /Subtype /Image /Width 240 /Height 320 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /DCTDecode",
        jpeg);
    return pdf.Finish();
}

// A bilevel page in CCITT Group 4, as scanners write it: the coded data of
// a one-tile TIFF, which is the whole picture's.
Bytes ScannedCcitt() {
    // The picture's size is also the tile size, so there is a single tile and its bytes are the
    // complete coded picture. The 256s in the image dictionary below are written out by hand and
    // must change with this value.
    const int side = 256;
    const Raster raster = PatternRaster(side, side, 1, 1);
    TiffOptions options;
    options.compression = 4;  // COMPRESSION_CCITTFAX4
    options.photometric = 0;  // min-is-white
    options.tileSize = side;
    const Bytes tiff = MakeTiff(raster, options);
    const auto tile = TiffTiles(tiff).at(0);
    // The pair is used as an offset and a length within the TIFF; the TIFF's own headers are left
    // out, since the PDF dictionary describes the picture instead.
    const Bytes coded(tiff.begin() + static_cast<long>(tile.first),
                      tiff.begin() + static_cast<long>(tile.first + tile.second));
    // 560 units square at (20, 120) is centred on the page: (600 - 560) / 2 = 20 and (800 - 560) /
    // 2 = 120.
    PdfWriter pdf =
        OnePage("/XObject << /Im1 5 0 R >>", ToBytes("q 560 0 0 560 20 120 cm /Im1 Do Q\n"));
    // /K -1 selects pure two-dimensional coding, which is Group 4, to match the TIFF's
    // compression.
    pdf.AddStream(
        "/Type /XObject /Subtype /Image /Width 256 /Height 256 /ColorSpace /DeviceGray "
        "/BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 256 "
        "/Rows 256 >>",
        coded);
    return pdf.Finish();
}

// The file is well formed and its table correct; only the page tree is empty, so a refusal comes
// from the lack of a page and not from broken syntax.
Bytes ZeroPages() {
    PdfWriter pdf;
    pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add("<< /Type /Pages /Kids [] /Count 0 >>");
    return pdf.Finish();
}

// Forms that each draw the next, depth deep; the last fills a rectangle.
// With fan-out 2 each draws the next twice: 2^depth drawings from a small file.
Bytes NestedForms(int depth, int fanOut) {
    // Level n is object 5 + n and its resources name object 6 + n as /X, so the same "/X Do" means
    // a different form at each level. The page draws object 5 once. With depth 60 and fan-out 2
    // that makes 1 + 2 + ... + 2^59, or 2^60 - 1, form drawings from a file of 64 objects. Depth
    // must be at least 1, or the page's /X refers to an object that does not exist.
    PdfWriter pdf = OnePage("/XObject << /X 5 0 R >>", ToBytes("/X Do\n"));
    for (int level = 0; level < depth; ++level) {
        const int self = 5 + level;
        std::string content;
        for (int i = 0; i < fanOut; ++i) content += "/X Do ";
        // The last form has no resources and draws no other form, which ends the chain.
        if (level + 1 == depth) {
            pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 600 800]",
                          ToBytes("0.5 0 0.5 rg 100 100 400 600 re f"));
        } else {
            pdf.AddStream(
                "/Type /XObject /Subtype /Form /BBox [0 0 600 800] /Resources << /XObject << /X " +
                    std::to_string(self + 1) + " 0 R >> >>",
                ToBytes(content));
        }
    }
    return pdf.Finish();
}

// count copies of unit between head and tail, Flate-coded, without holding
// them all.
Bytes DeflateRepeated(const Bytes& unit, std::size_t count, const Bytes& head = {},
                      const Bytes& tail = {}) {
    z_stream zip{};
    deflateInit(&zip, Z_BEST_COMPRESSION);
    Bytes coded(1 << 16);
    std::size_t used = 0;
    // Two extra rounds carry the head and the tail. With count 3, round 0 is the head, rounds 1 to
    // 3 are the unit and round 4 is the tail.
    for (std::size_t i = 0; i < count + 2; ++i) {
        const Bytes& part = i == 0 ? head : i == count + 1 ? tail : unit;
        // zlib's next_in is a pointer to non-const unless built otherwise, though deflate only
        // reads through it.
        zip.next_in = const_cast<Bytef*>(part.data());
        zip.avail_in = static_cast<uInt>(part.size());
        // The last round finishes the stream even when the tail is empty; without it the final
        // block and the checksum would be lacking.
        const int flush = i == count + 1 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        // A part is done once its input is taken in; zlib may hold back output until a later call.
        // The last round goes on until Z_STREAM_END, so that what was held back comes out.
        do {
            // Keeps at least 64 KB free for each call. The buffer is never smaller than 64 KB, so
            // one doubling is enough. It may move when it grows, which is why next_out is set
            // again on each pass.
            if (coded.size() - used < 65536) coded.resize(coded.size() * 2);
            zip.next_out = coded.data() + used;
            zip.avail_out = static_cast<uInt>(coded.size() - used);
            status = deflate(&zip, flush);
            used = coded.size() - zip.avail_out;
        } while (zip.avail_in != 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&zip);
    coded.resize(used);
    return coded;
}

// A bilevel picture of 20000 x 20000 pixels, all white, in a small Flate
// stream (50 MB decoded).
Bytes HugeImage() {
    PdfWriter pdf =
        OnePage("/XObject << /Im1 5 0 R >>", ToBytes("q 600 0 0 800 0 0 cm /Im1 Do Q\n"));
    // One unit is one row: 20000 / 8 = 2500 bytes with no padding bits, and 20000 rows make
    // 50,000,000 bytes. In DeviceGray a 1 bit is white.
    pdf.AddStream(
        "/Type /XObject /Subtype /Image /Width 20000 /Height 20000 /ColorSpace /DeviceGray "
        "/BitsPerComponent 1 /Filter /FlateDecode",
        DeflateRepeated(Bytes(20000 / 8, 0xFF), 20000));
    return pdf.Finish();
}

// A page of count small filled rectangles, in a small Flate stream.
Bytes ManyOperators(std::size_t count) {
    // Builds the page itself instead of calling OnePage, which adds its content without a /Filter
    // entry. The unit is 15 bytes, so 2,000,000 copies decode to 30 MB of content.
    PdfWriter pdf;
    pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R >>");
    pdf.AddStream("/Filter /FlateDecode", DeflateRepeated(ToBytes("10 10 5 5 re f\n"), count));
    return pdf.Finish();
}

// Colours are alpha first, so FF at the front means opaque, and y runs downwards, unlike in PDF.
// The page is 3:4, as the PDF and SVG pages are.
const char* const kXpsPage =
    "<Path Data=\"M 60,60 L 700,60 L 700,420 L 60,420 Z\" Fill=\"#FF3366CC\"/>"
    "<Path Data=\"M 100,520 C 220,900 520,300 660,960\" Stroke=\"#FFCC2200\" "
    "StrokeThickness=\"16\"/>"
    "<Path Data=\"M 40,40 L 728,40 L 728,984 L 40,984 Z\" Stroke=\"#FF000000\" "
    "StrokeThickness=\"3\"/>";

using Parts = std::vector<std::pair<std::string, std::string>>;

// An XPS package, stored (ZIP's "no compression"), one 768 x 1024 page with
// that content, then the extra parts.
Bytes XpsPackage(const std::string& page = kXpsPage, const Parts& extra = {}) {
    // A reader starts at _rels/.rels and follows the references from the sequence to the document
    // to the page. The targets begin with a slash because they are part names; the ZIP entries for
    // the same parts have none.
    Parts parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"fdseq\" "
         "ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
         "<Default Extension=\"fdoc\" "
         "ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
         "<Default Extension=\"fpage\" "
         "ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"R1\" "
         "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
         "Target=\"/FixedDocumentSequence.fdseq\"/></Relationships>"},
        {"FixedDocumentSequence.fdseq",
         "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
         "<DocumentReference Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>"},
        {"Documents/1/FixedDocument.fdoc",
         "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
         "<PageContent Source=\"/Documents/1/Pages/1.fpage\"/></FixedDocument>"},
        {"Documents/1/Pages/1.fpage",
         "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"768\" "
         "Height=\"1024\" xml:lang=\"en\">" +
             page + "</FixedPage>"}};
    parts.insert(parts.end(), extra.begin(), extra.end());
    // Each part is written twice over: header and data into zip, and an entry into directory. The
    // directory can only be appended once the last part's offset is known.
    Bytes zip, directory;
    // ZIP numbers are little-endian, low byte first, whatever the machine's own order. The
    // signature 0x04034b50 thus comes out as 50 4B 03 04, which begins with "PK".
    auto put16 = [](Bytes& to, unsigned value) {
        to.push_back(static_cast<std::uint8_t>(value));
        to.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    auto put32 = [&put16](Bytes& to, unsigned long value) {
        put16(to, static_cast<unsigned>(value & 0xFFFF));
        put16(to, static_cast<unsigned>(value >> 16));
    };
    for (const auto& [name, text] : parts) {
        const unsigned long crc =
            crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
        // Measured before the local header is written, as the directory entry must point at that
        // header and not at the data.
        const unsigned long offset = zip.size();
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0);
        put32(zip, crc);
        // The compressed and the uncompressed size, equal because the parts are stored. Name
        // length, extra length and the name follow, and the data comes straight after them.
        put32(zip, text.size());
        put32(zip, text.size());
        put16(zip, static_cast<unsigned>(name.size()));
        put16(zip, 0);
        Append(zip, name);
        Append(zip, text);
        // The directory entry repeats the local header's fields in the same order, with a second
        // version number in front. Comment length, disk number, attributes and the local header's
        // offset come before the name.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, crc);
        put32(directory, text.size());
        put32(directory, text.size());
        put16(directory, static_cast<unsigned>(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        Append(directory, name);
    }
    // Has to be read before the directory is appended, or it would give the directory's end.
    const unsigned long directoryOffset = zip.size();
    Append(zip, directory);
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    // Entries on this disk, then entries in total. Both fields are 16 bits wide and put16 drops
    // higher bits, so the extra parts may number at most 65530 beside the five made here.
    put16(zip, static_cast<unsigned>(parts.size()));
    put16(zip, static_cast<unsigned>(parts.size()));
    put32(zip, directory.size());
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

// The half-opaque triangle overlaps the circle's stroke, so the drawing depends on blending as
// well as on shapes.
const char* const kSvg =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- drawn by the document tests -->\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"800\" viewBox=\"0 0 600 "
    "800\">\n"
    "<rect x=\"60\" y=\"60\" width=\"480\" height=\"300\" fill=\"#3366cc\"/>\n"
    "<circle cx=\"300\" cy=\"560\" r=\"160\" fill=\"none\" stroke=\"#cc2200\" "
    "stroke-width=\"20\"/>\n"
    "<path d=\"M 80 760 L 300 420 L 520 760 Z\" fill=\"#22aa44\" fill-opacity=\"0.5\"/>\n"
    "</svg>\n";

// Elements nested depth deep around a filled rectangle.
std::string Nested(const std::string& open, const std::string& close, int depth,
                   const std::string& inside) {
    // Loops instead of recursing, so depth is limited by memory and not by the stack. The size is
    // reserved first: 200000 levels of Canvas tags take 17 bytes each, or 3.4 MB.
    std::string text;
    text.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth) + inside.size());
    for (int i = 0; i < depth; ++i) text += open;
    text += inside;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The xlink prefix is declared here because the bodies with use, image or linked gradients write
// xlink:href, which would be an undeclared prefix without it.
std::string SvgPage(const std::string& body, const std::string& head = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"600\" height=\"800\" viewBox=\"0 0 600 800\">" +
           head + body + "</svg>\n";
}

const char* const kSvgRect =
    "<rect x=\"60\" y=\"60\" width=\"480\" height=\"680\" fill=\"#3366cc\"/>";

// A small progressive JPEG whose frame header claims claimed x claimed
// pixels: a decoder that believes it allocates gigabytes.
Bytes JpegClaiming(int claimed) {
    // Progressive coding is what makes the frame header's marker FF C2, the pair the loop looks
    // for.
    JpegOptions options;
    options.progressive = true;
    Bytes jpeg = MakeJpeg(SmoothRaster(64, 64, 3), options);
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {
            // After the marker come two bytes of length and one of precision, so the height is at
            // i + 5 and the width at i + 7, high byte first. 16000 is 0x3E80 and is written as 3E
            // 80. The fields hold 16 bits, so claimed must not exceed 65535.
            jpeg[i + 5] = static_cast<std::uint8_t>(claimed >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(claimed);
            jpeg[i + 7] = static_cast<std::uint8_t>(claimed >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(claimed);
            break;
        }
    }
    return jpeg;
}

// Takes three bytes at a time as 24 bits and writes four digits of 6 bits. Bytes lacking at the
// end count as zero and their digits become "=": the single byte 4D gives 19, 16 and two fillers,
// "TQ==".
std::string Base64(const Bytes& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += digits[(v >> 18) & 63];
        text += digits[(v >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return text;
}

// Width and height go into the image dictionary as given and are not read from the JPEG, so the
// caller has to keep them in step with the JPEG's frame header.
Bytes PdfWithJpeg(const Bytes& jpeg, int width, int height) {
    PdfWriter pdf =
        OnePage("/XObject << /Im1 5 0 R >>", ToBytes("q 600 0 0 800 0 0 cm /Im1 Do Q\n"));
    pdf.AddStream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                      std::to_string(height) +
                      " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                  jpeg);
    return pdf.Finish();
}

// The Viewbox is 64 x 64, the size of the raster the JPEG was really made from, and is stretched
// over the whole page.
Bytes XpsWithJpeg(const Bytes& jpeg) {
    const std::string page =
        "<Path Data=\"M 0,0 L 768,0 L 768,1024 L 0,1024 Z\"><Path.Fill><ImageBrush "
        "ImageSource=\"/picture.jpg\" Viewbox=\"0,0,64,64\" ViewboxUnits=\"Absolute\" "
        "Viewport=\"0,0,768,1024\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
    // The string is built from iterators, so zero bytes inside the JPEG are kept; XpsPackage goes
    // by the string's size and not by a terminator.
    return XpsPackage(page, {{"picture.jpg", std::string(jpeg.begin(), jpeg.end())}});
}

// A page scanned in DCT whose coded data is damaged half-way: MuPDF draws
// what it can read.
Bytes DamagedScan() {
    Bytes jpeg = MakeJpeg(SmoothRaster(240, 320, 3), JpegOptions{});
    // Overwrites 64 bytes from the middle on, which leaves the headers at the front as they were.
    // 0x5A is not 0xFF, so the damage itself adds no JPEG marker. The JPEG must be at least 128
    // bytes long for the range to fit.
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 64; ++i) jpeg[i] = 0x5A;
    return PdfWithJpeg(jpeg, 240, 320);
}

// A page whose content holds an array of count names: millions of small
// objects from a small Flate stream.
Bytes ManyNames(std::size_t count) {
    PdfWriter pdf;
    pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R >>");
    // The array is the operand of d, the dash operator at the very end, so a reader has to take in
    // the whole array before it can act on it. Five million names of 3 bytes decode to about 15
    // MB.
    pdf.AddStream("/Filter /FlateDecode",
                  DeflateRepeated(ToBytes("/n "), count, ToBytes("["), ToBytes("] 0 d\n")));
    return pdf.Finish();
}

// <use> ten times over, nine levels deep: a thousand million rectangles.
std::string UseFanOut() {
    // Group l1 holds 10 references to the rectangle l0, l2 holds 10 to l1, and so on, so l9 stands
    // for 10^9 rectangles written with only 91 use elements. What is inside defs is not drawn by
    // itself; the one use after it sets the drawing off.
    std::string defs = "<defs><rect id=\"l0\" width=\"1\" height=\"1\" fill=\"#3366cc\"/>";
    for (int level = 1; level <= 9; ++level) {
        defs += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            defs += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        defs += "</g>";
    }
    return SvgPage(defs + "</defs><use xlink:href=\"#l9\"/>");
}

// Inkscape's way with gradients: the stops in one, referred to by the one
// the shape is painted with; and colours from a <style> element's classes.
const char* const kGradientSvg =
    "<defs><linearGradient id=\"stops\"><stop offset=\"0\" "
    "style=\"stop-color:#2a7fff;stop-opacity:1\"/>"
    "<stop offset=\"1\" style=\"stop-color:#2a7fff;stop-opacity:1\"/></linearGradient>"
    "<linearGradient id=\"used\" xlink:href=\"#stops\" x1=\"0\" y1=\"0\" x2=\"600\" y2=\"0\" "
    "gradientUnits=\"userSpaceOnUse\"/></defs>"
    "<rect x=\"0\" y=\"0\" width=\"600\" height=\"800\" style=\"fill:url(#used);stroke:none\"/>";
// Needs more than a match of the whole attribute: "success" is the second selector of a list, and
// "big warning" names two classes of which one has a rule. A rectangle whose class is not resolved
// falls back to SVG's default fill, black.
const char* const kClassSvg =
    "<style>.warning { fill: #f57900; } .other, .success { fill:#33d17a }</style>"
    "<rect class=\"success\" x=\"0\" y=\"0\" width=\"600\" height=\"400\"/>"
    "<rect class=\"big warning\" x=\"0\" y=\"400\" width=\"600\" height=\"400\"/>";

}  // namespace

// Exit status 2 means wrong arguments and 1 a file that could not be written, so a calling script
// can stop on either.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_test_documents FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const Bytes vector = OnePage("", ToBytes(kVectorContent)).Finish();
    // Kept in a variable because two files use it: whole, and cut to its first 40 bytes. Those are
    // the 15 of the header, the 8 of "1 0 obj" with its newline, and 17 of the catalog, which ends
    // just after "/Catalog" with no page tree and no table.
    const Bytes text = TextPage();
    std::vector<std::pair<std::string, Bytes>> files = {
        {"text-base14.pdf", text},
        {"vector.pdf", vector},
        {"scan-dct.pdf", ScannedDct()},
        {"scan-ccitt.pdf", ScannedCcitt()},
        {"page.xps", XpsPackage()},
        {"page.svg", ToBytes(kSvg)},
        // Every offset in the table 7 bytes off: MuPDF rebuilds the table.
        {"damaged-xref.pdf", OnePage("", ToBytes(kVectorContent)).Finish(7)},
        {"cut-short.pdf", Bytes(text.begin(), text.begin() + 40)},
        {"garbage.pdf", ToBytes("%PDF-1.7\n\x01\x02 garbage ))) << >> endobj xref trailer\n")},
        {"header-only.pdf", ToBytes("%PDF-1.4\n")},
        {"zero-pages.pdf", ZeroPages()},
        {"nested-forms.pdf", NestedForms(20000, 1)},
        {"form-bomb.pdf", NestedForms(60, 2)},
        {"huge-image.pdf", HugeImage()},
        {"operators-100k.pdf", ManyOperators(100000)},
        {"operators-2m.pdf", ManyOperators(2000000)},
        {"names-5m.pdf", ManyNames(5000000)},
        {"damaged-scan.pdf", DamagedScan()},
        {"nested-900.svg", ToBytes(SvgPage(Nested("<g>", "</g>", 900, kSvgRect)))},
        {"nested-200k.svg", ToBytes(SvgPage(Nested("<g>", "</g>", 200000, kSvgRect)))},
        {"nested-200k.xps", XpsPackage(Nested("<Canvas>", "</Canvas>", 200000, kXpsPage))},
        {"use-fan-out.svg", ToBytes(UseFanOut())},
        {"gradient-by-reference.svg", ToBytes(SvgPage(kGradientSvg))},
        {"class-colours.svg", ToBytes(SvgPage(kClassSvg))},
        {"jpeg-claim.pdf", PdfWithJpeg(JpegClaiming(16000), 16000, 16000)},
        {"jpeg-claim.xps", XpsWithJpeg(JpegClaiming(16000))},
        {"jpeg-claim.svg",
         ToBytes(
             SvgPage("<image width=\"600\" height=\"800\" xlink:href=\"data:image/jpeg;base64," +
                     Base64(JpegClaiming(16000)) + "\"/>"))},
    };
    // A package of many small parts besides the page's (ZIP without its
    // 64-bit extension holds at most 65535).
    {
        // The added parts hold a single byte each, so the cost to a reader lies in the number of
        // entries and not in their data.
        Parts extra;
        for (int i = 0; i < 20000; ++i)
            extra.push_back({"Resources/r" + std::to_string(i) + ".dat", "x"});
        files.push_back({"parts-20k.xps", XpsPackage(kXpsPage, extra)});
    }
    for (const auto& [name, bytes] : files) {
        // Binary mode keeps newline bytes from being translated on Windows, which would corrupt
        // the coded data and shift the offsets. The folder must exist already: ofstream does not
        // create it, and the failed open ends the program at the check below.
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "cannot write " << folder << "/" << name << "\n";
            return 1;
        }
    }
    return 0;
}
