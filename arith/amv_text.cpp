// Placeholder: this family of unit Amv is being written.
