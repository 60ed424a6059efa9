// hocr_reader.hpp - hOCR read back with libxml2's HTML parser, for the
// tests of page.hocr: the elements whose class is one of hOCR's (ocr_*,
// ocrx_*), nested as the document nests them, each with its title's bbox
// (or x_bboxes) and its text; and the same bytes through the XML parser.

#pragma once

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if OCRUTIL_TEST_LIBXML2
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

namespace ocrutil::test {

struct hocr_element {
  std::string cls, title, lang, text;
  std::vector<hocr_element> children;

  // The four numbers after property name in the title, when it has them.
  std::optional<std::array<int, 4>> box(const std::string &property = "bbox") const {
    std::istringstream parts(title);
    std::string part;
    while (std::getline(parts, part, ';')) {
      std::istringstream in(part);
      std::string name;
      std::array<int, 4> b{};
      if (in >> name && name == property && in >> b[0] >> b[1] >> b[2] >> b[3])
        return b;
    }
    return std::nullopt;
  }
  // Every element below of the given class, in document order.
  void collect(const std::string &c, std::vector<const hocr_element *> &into) const {
    for (const hocr_element &e : children) {
      if (e.cls == c)
        into.push_back(&e);
      e.collect(c, into);
    }
  }
  std::vector<const hocr_element *> all(const std::string &c) const {
    std::vector<const hocr_element *> found;
    collect(c, found);
    return found;
  }
};

#if OCRUTIL_TEST_LIBXML2
namespace detail {

inline std::string attribute(xmlNode *n, const char *name) {
  xmlChar *v = xmlGetProp(n, reinterpret_cast<const xmlChar *>(name));
  if (v == nullptr)
    return {};
  std::string s(reinterpret_cast<const char *>(v));
  xmlFree(v);
  return s;
}

inline void walk(xmlNode *n, hocr_element &parent) {
  for (; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE)
      continue;
    const std::string cls = attribute(n, "class");
    if (cls.rfind("ocr", 0) == 0) {
      hocr_element e;
      e.cls = cls;
      e.title = attribute(n, "title");
      e.lang = attribute(n, "lang");
      xmlChar *text = xmlNodeGetContent(n);
      if (text != nullptr) {
        e.text = reinterpret_cast<const char *>(text);
        xmlFree(text);
      }
      walk(n->children, e);
      parent.children.push_back(std::move(e));
    } else {
      walk(n->children, parent);
    }
  }
}

} // namespace detail

// The document's hOCR elements under one root of no class; nullopt when
// the parser cannot read it.
inline std::optional<hocr_element> read_hocr(const std::string &bytes) {
  htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.hocr",
                                  "UTF-8", HTML_PARSE_NONET | HTML_PARSE_NOERROR);
  if (doc == nullptr)
    return std::nullopt;
  hocr_element root;
  detail::walk(xmlDocGetRootElement(doc), root);
  xmlFreeDoc(doc);
  return root;
}

// Whether the bytes are well-formed XML, as XHTML must be (libxml2's XML
// parser, the DTD neither fetched nor read).
inline bool well_formed_xml(const std::string &bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.hocr", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr)
    return false;
  xmlFreeDoc(doc);
  return true;
}
#endif

} // namespace ocrutil::test
