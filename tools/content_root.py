"""Where the content generators write: this repository's content/, or the folder that
VEXHOLD_CONTENT_ROOT names (tools/make_content.sh OUT points every generator at a copy)."""

import os


def content_root(*parts):
    root = os.environ.get("VEXHOLD_CONTENT_ROOT") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content")
    return os.path.join(root, *parts)
